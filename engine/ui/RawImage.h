#pragma once
// A texture drawn as it is (no sprite shapes), with a part of it chosen by uvRect (0..1).
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};

    void Draw(DrawList& list, const DrawState& state) const override;
};

}  // namespace engine
