#pragma once
// A picture or a plain shape for panels, tinted by the colour. Without a sprite it draws a
// rectangle, rounded when cornerRadius > 0 (a circle when the radius reaches half the shorter
// side). A filled image draws only a fillAmount share of itself, for bars.
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    enum class Material { Default, Grayscale };

    TexturePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: from the left / bottom, 1: from the right / top
    float fillAmount = 1;
    float cornerRadius = 0;  // layout units
    bool preserveAspect = false;
    Material material = Material::Default;

    void Draw(DrawList& list, const DrawState& state) const override;
    [[nodiscard]] Rect DrawnRect() const;  // local rectangle after fill and aspect
};

}  // namespace engine
