#include "engine/net/Http.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"

namespace engine {
namespace {
std::unique_ptr<HttpClient>& SharedClient() {
    // A client left at exit (made again by a service's destructor after the last reset) leaves the
    // Engine's frame event when destroyed, so the Engine must be built first and destroyed last.
    [[maybe_unused]] static Engine& engine = Engine::Get();
    static std::unique_ptr<HttpClient> client;
    return client;
}
HttpTransport*& Installed() {
    static HttpTransport* transport = nullptr;
    return transport;
}
[[maybe_unused]] const bool kRegistered = ProcessState::OnReset([] {
    SharedClient().reset();
    Installed() = nullptr;
});
}  // namespace

HttpClient& Http::Client() {
    auto& client = SharedClient();
    if (!client) client = std::make_unique<HttpClient>();
    return *client;
}

HttpTransport& Http::Transport() {
    if (HttpTransport* t = Installed()) return *t;
    return Client();
}

void Http::SetTransport(HttpTransport* transport) {
    Installed() = transport;
}

}  // namespace engine
