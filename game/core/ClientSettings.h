#pragma once
// The client's build settings: base URLs of the services it talks to, the store pages of the update
// prompt and the preference key of the Apple user. The application fills them from its options
// (docs/settings.md lists every one with its default); tests set what they need. Main thread only.
#include <string>

namespace game {

struct ClientSettings {
    // Base URL of the game's own server (game back end, account API, question service, sign-in
    // simulator), ending in "/". Empty: nothing is reachable.
    std::string serverUrl;
    // Base URL of the question service; empty means serverUrl.
    std::string questionServiceUrl;
    std::string androidStoreUrl = "market://details?id=com.trivia.juego";
    std::string iosStoreUrl = "itms-apps://apps.apple.com/app/id0000000000";
    std::string AppleUserIdKey = "AppleUserId";

    // The question service's base URL, ending in "/", or empty when none is configured.
    [[nodiscard]] std::string QuestionServiceBase() const;

    [[nodiscard]] static ClientSettings& Get();
};

}  // namespace game
