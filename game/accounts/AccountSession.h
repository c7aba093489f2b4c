#pragma once
// What the account flows share: the two account API tokens in the protected store (keys "token"
// and "tokenRefresh"; a value left in the plain preferences by an older version moves over on first
// read), whether this run has logged in, the registered e-mail shown by the settings, and the
// write of the e-mail into the player's back-end data. Main thread only.
#include <string>

namespace game {

class AccountSession {
  public:
    static constexpr const char* kTokenKey = "token";
    static constexpr const char* kRefreshKey = "tokenRefresh";
    static constexpr const char* kEmailKey = "accountEmail";
    // Attempts of the e-mail write, the first included.
    static constexpr int kEmailWriteAttempts = 5;

    // "" when none is stored.
    [[nodiscard]] static std::string AccessToken();
    [[nodiscard]] static std::string RefreshToken();
    // Stores both tokens of a TokenResponse text (a missing member stores ""); false, storing
    // nothing, when the text is not a JSON object.
    [[nodiscard]] static bool StoreTokens(const std::string& responseText);
    // Both tokens and the e-mail, as the account deletion clears them.
    static void Clear();

    // Set by a log-in or refresh that succeeded in this run; cleared when a winner report finally failed.
    [[nodiscard]] static bool LoggedIn() { return loggedIn_; }
    static void SetLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
    [[nodiscard]] static std::string Email();
    static void RememberEmail(const std::string& email);

    // WritePlayerData {"email": email}; an error repeats it, up to kEmailWriteAttempts in all.
    static void SaveEmail(const std::string& email, int attempt = 1);

  private:
    [[nodiscard]] static std::string Read(const char* key);
    static inline bool loggedIn_ = false;
};

}  // namespace game
