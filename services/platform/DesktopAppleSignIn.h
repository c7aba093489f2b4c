#pragma once
// Sign in with Apple on the desktop build, answered by the server's sign-in simulator. The
// interactive request stands for the player's consent; the Apple user it creates is remembered in
// a file of the data folder, so that later silent requests answer for the same user (and fail,
// as on a device, until one interactive request succeeded). Results wait for Update.
#include <functional>
#include <string>
#include <vector>

#include "services/platform/AppleSignIn.h"

namespace engine {
class HttpTransport;
}

namespace services {

class DesktopAppleSignIn final : public AppleSignIn {
  public:
    // authorizationFile: where the authorised Apple user is remembered.
    DesktopAppleSignIn(engine::HttpTransport& transport, std::string serverUrl,
                       std::string authorizationFile);
    ~DesktopAppleSignIn() override;
    DesktopAppleSignIn(const DesktopAppleSignIn&) = delete;
    DesktopAppleSignIn& operator=(const DesktopAppleSignIn&) = delete;

    void QuickLogin(const std::string& nonce, const std::string& state, OnCredential success,
                    OnError failure) override;
    void LoginWithAppleId(AppleLoginOptions options, const std::string& nonce, const std::string& state,
                          OnCredential success, OnError failure) override;
    void Update() override;

    // Codes of the errors, as the platform numbers them.
    static constexpr int kCanceled = 1001;
    static constexpr int kFailed = 1004;

  private:
    void Authorize(const std::string& user, const std::string& nonce, AppleLoginOptions options,
                   OnCredential success, OnError failure);
    void Deliver(std::function<void()> result);

    engine::HttpTransport& transport_;
    std::string serverUrl_;
    std::string authorizationFile_;
    std::vector<std::function<void()>> ready_;
    std::vector<uint64_t> inFlight_;
};

}  // namespace services
