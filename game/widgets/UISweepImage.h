#pragma once
// A picture with a shimmer over it: SetSweep shows or hides the shimmer object, SetImage sets the
// picture.
#include "engine/core/Component.h"
#include "engine/core/Texture.h"

namespace engine {
class GameObject;
class RawImage;
}  // namespace engine

namespace game {

class UISweepImage : public engine::Component {
  public:
    engine::GameObject* sweep = nullptr;
    engine::RawImage* image = nullptr;

    void SetSweep(bool value);
    void SetImage(engine::TexturePtr texture);
};

}  // namespace game
