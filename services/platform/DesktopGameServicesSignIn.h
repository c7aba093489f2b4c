#pragma once
// The game-services account of the desktop build: the server's sign-in simulator stands in for the
// platform, for one simulated account per data folder (derived from the device id), so that the
// Android sign-in path runs for real. Completions come through the HTTP transport, on the main
// thread; a transport or server failure is a NetworkError, or an empty code.
#include <cstdint>
#include <string>
#include <vector>

#include "services/platform/GameServicesSignIn.h"

namespace engine {
class HttpTransport;
struct HttpResponse;
}  // namespace engine

namespace services {

class DesktopGameServicesSignIn final : public GameServicesSignIn {
  public:
    // serverUrl: the server's base URL; accountId: the simulated platform account.
    DesktopGameServicesSignIn(engine::HttpTransport& transport, std::string serverUrl, std::string accountId);
    // Cancels what is in flight: no callback runs afterwards.
    ~DesktopGameServicesSignIn() override;
    DesktopGameServicesSignIn(const DesktopGameServicesSignIn&) = delete;
    DesktopGameServicesSignIn& operator=(const DesktopGameServicesSignIn&) = delete;

    [[nodiscard]] bool available() const override { return true; }
    void Authenticate(std::function<void(SignInStatus)> done) override;
    void RequestServerSideAccess(bool forceRefreshToken,
                                 std::function<void(const std::string& code)> done) override;

  private:
    void Post(const std::string& path, std::function<void(const engine::HttpResponse&)> done);
    engine::HttpTransport& transport_;
    std::string serverUrl_;
    std::string accountId_;
    bool authenticated_ = false;
    std::vector<uint64_t> inFlight_;
};

}  // namespace services
