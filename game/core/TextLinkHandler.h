#pragma once
// Follows the links of a rich-text label when it is clicked or tapped: a link whose id starts
// with "mailto:" opens as that mail address, one that starts with "http" opens as a web address,
// any other is ignored, as is a click outside every link. The id goes to the platform as it is
// (blanks are not removed). Uses the label on its own object unless one is set.
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Text;
}

namespace game {

class TextLinkHandler : public engine::Component, public engine::IPointerClickHandler {
  public:
    engine::Text* text = nullptr;

    void OnPointerClick(engine::PointerEventData& e) override;
    // The link under a screen point, opened as above.
    void FollowLinkAt(engine::Vector2 screenPoint);

    void Awake() override;
};

}  // namespace game
