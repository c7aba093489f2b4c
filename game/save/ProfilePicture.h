#pragma once
// One profile icon: an item of the icon chooser (picture, selection frame, the button that
// chooses it) or an icon display (picture only).
#include <string>

#include "engine/core/Component.h"
#include "engine/gfx/Resources.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class ProfilePicture : public engine::Component {
  public:
    engine::Image* image = nullptr;
    engine::GameObject* frame = nullptr;  // optional
    engine::Button* button = nullptr;     // optional

    // Shows the picture; its name is what IconName answers.
    void SetImage(const engine::ResourcePicture& picture);
    // The resource name of the picture shown; empty before any.
    [[nodiscard]] const std::string& IconName() const { return iconName_; }
    void SelectedFrame();
    void UnSelectedFrame();

  private:
    std::string iconName_;
};

}  // namespace game
