#pragma once
// Opens an outside link (web page, store, mail) with the platform.
#include <optional>
#include <string>

namespace game {

class OpenLink {
  public:
    // Does nothing for an empty or absent link; otherwise removes every blank (" ") wherever it
    // stands and opens the rest through engine::Application::OpenURL.
    static void OpenLinkUrl(const std::optional<std::string>& link);
};

}  // namespace game
