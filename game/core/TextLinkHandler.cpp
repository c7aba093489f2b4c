/*
 * Maps a click position to a link of the label's current layout, then hands that link's id to the
 * platform if its prefix is accepted. A label must be set or found by Awake before a click can
 * work.
 */
#include "game/core/TextLinkHandler.h"

#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayoutLink.h"
#include "engine/ui/Text.h"

namespace game {

void TextLinkHandler::Awake() {
    if (!text) text = gameObject()->GetComponent<engine::Text>();
}

void TextLinkHandler::OnPointerClick(engine::PointerEventData& e) {
    FollowLinkAt(e.position);
}

void TextLinkHandler::FollowLinkAt(engine::Vector2 screenPoint) {
    ERR_FAIL_NULL(text);
    const int index = text->FindIntersectingLink(screenPoint);
    const auto& links = text->layout().links;
    // A negative index means no link; the upper bound keeps the lookup inside links.
    if (index < 0 || static_cast<size_t>(index) >= links.size()) return;
    const std::string id = links[static_cast<size_t>(index)].id;
    static constexpr std::string_view kMail = "mailto:";
    if (id.starts_with(kMail)) {
        engine::Application::OpenURL(std::string(kMail) + id.substr(kMail.size()));
    } else if (id.starts_with("http")) {
        engine::Application::OpenURL(id);
    }
}

}  // namespace game
