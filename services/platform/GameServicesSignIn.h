#pragma once
// The Android platform's game-services account: authenticate the player, then ask for a one-time
// server auth code that the back end exchanges for the player's identity. Results arrive on the
// main thread.
#include <functional>
#include <string>

namespace services {

enum class SignInStatus { Success, Canceled, NetworkError, InternalError, DeveloperError };

[[nodiscard]] const char* ToString(SignInStatus status);

class GameServicesSignIn {
  public:
    virtual ~GameServicesSignIn() = default;
    [[nodiscard]] virtual bool available() const = 0;
    virtual void Authenticate(std::function<void(SignInStatus)> done) = 0;
    // An empty code means the request failed.
    virtual void RequestServerSideAccess(bool forceRefreshToken,
                                         std::function<void(const std::string& code)> done) = 0;
};

}  // namespace services
