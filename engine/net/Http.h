#pragma once
// The process-wide HTTP transport: the libcurl client unless a test (or the app) installs another.
// Components reach it at the moment of use, as they do the services.
#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransport.h"

namespace engine {

class Http {
  public:
    // The installed transport, else the shared client.
    [[nodiscard]] static HttpTransport& Transport();
    // The shared libcurl client, created on first use and destroyed (requests cancelled) on reset.
    [[nodiscard]] static HttpClient& Client();
    // Does not take ownership; nullptr goes back to the shared client.
    static void SetTransport(HttpTransport* transport);
};

}  // namespace engine
