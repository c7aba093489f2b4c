/*
 * Erases blanks from a copy, so the caller's link stays unchanged; tabs and line breaks are kept.
 */
#include "game/core/OpenLink.h"

#include <algorithm>

#include "engine/core/Application.h"

namespace game {

void OpenLink::OpenLinkUrl(const std::optional<std::string>& link) {
    if (!link || link->empty()) return;
    std::string url = *link;
    std::erase(url, ' ');
    engine::Application::OpenURL(url);
}

}  // namespace game
