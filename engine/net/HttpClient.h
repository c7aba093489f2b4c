#pragma once
// The HTTP client of the app: libcurl's multi interface, advanced once a frame from the engine's
// beginFrame hook, so that every completion runs on the main thread without threads or locks.
// Every request has a connect time-out and a stall time-out (no bytes for that long) but no total
// time-out, so large pages and videos still arrive. Redirects are followed; only http and https
// URLs are fetched.
#include <memory>
#include <unordered_map>

#include "engine/net/HttpTransport.h"

namespace engine {

class Component;

class HttpClient final : public HttpTransport {
  public:
    struct Settings {
        double connectTimeoutSeconds = 15;
        // Rounded up to whole seconds (libcurl's granularity), at least 1.
        double stallTimeoutSeconds = 30;
    };

    HttpClient();
    explicit HttpClient(Settings settings);
    // Cancels every request in flight; no completion runs afterwards.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestId Send(HttpRequest request, Completion done) override;
    // As Send, and cancelled (no completion) once `owner` is destroyed before the reply.
    HttpRequestId Send(HttpRequest request, Completion done, const Component* owner);
    void Cancel(HttpRequestId id) override;

    // Moves every transfer on as far as it goes without blocking and runs the completions of the
    // finished ones. Hooked to Engine::beginFrame while requests are in flight; callable directly.
    void Poll();

    [[nodiscard]] size_t activeCount() const { return transfers_.size(); }
    [[nodiscard]] const Settings& settings() const { return settings_; }
    void SetSettings(const Settings& settings) { settings_ = settings; }

  private:
    struct Transfer;
    void Hook();
    void Remove(HttpRequestId id);

    Settings settings_;
    void* multi_ = nullptr;  // CURLM*
    HttpRequestId nextId_ = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
