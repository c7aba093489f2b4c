#pragma once
// A scripted HTTP transport for tests. Every request is recorded; answers are matched by a part of
// the URL (the first answering script whose text the URL contains): one-shot answers first, then the standing
// one; an unmatched request gets "HTTP/1.1 404 Not Found". Completions are posted to
// engine::MainThread (next frame), never run inside Send; a held URL part keeps its requests until
// the test releases them, in any order; a cancelled request never completes.
//
//   http.Respond("page=1", FakeHttpTransport::Ok(body));
//   http.RespondOnce("page=2", FakeHttpTransport::Refused());
//   http.Hold("page=3"); ... http.Release("page=3");
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace test {

class FakeHttpTransport final : public engine::HttpTransport {
  public:
    struct Sent {
        engine::HttpRequestId id;
        engine::HttpRequest request;
    };

    [[nodiscard]] static engine::HttpResponse Ok(std::string body, int status = 200);
    [[nodiscard]] static engine::HttpResponse Status(int status, std::string reason = "Error");
    [[nodiscard]] static engine::HttpResponse Refused();

    void Respond(const std::string& urlPart, engine::HttpResponse response);
    // Computes the answer from the request.
    void Respond(const std::string& urlPart,
                 std::function<engine::HttpResponse(const engine::HttpRequest&)> answer);
    void RespondOnce(const std::string& urlPart, engine::HttpResponse response);
    void Hold(const std::string& urlPart, bool on = true);

    // Posts the oldest held request whose URL contains urlPart; false when none waits.
    bool Release(const std::string& urlPart);
    void ReleaseAll();
    [[nodiscard]] size_t HeldCount() const { return held_.size(); }

    [[nodiscard]] const std::vector<Sent>& sent() const { return sent_; }
    [[nodiscard]] size_t Count(const std::string& urlPart) const;
    [[nodiscard]] size_t cancelledCount() const { return cancelled_.size(); }

    engine::HttpRequestId Send(engine::HttpRequest request, Completion done) override;
    void Cancel(engine::HttpRequestId id) override;

  private:
    struct Script {
        std::function<engine::HttpResponse(const engine::HttpRequest&)> standing;
        std::deque<engine::HttpResponse> once;
        bool hold = false;
    };
    struct Held {
        engine::HttpRequestId id;
        engine::HttpRequest request;
        Completion done;
    };
    Script* Find(const std::string& url);
    [[nodiscard]] bool IsHeld(const std::string& url) const;
    void Post(engine::HttpRequestId id, const engine::HttpRequest& request, Completion done);

    std::vector<std::pair<std::string, Script>> scripts_;
    std::vector<Sent> sent_;
    std::vector<Held> held_;
    std::set<engine::HttpRequestId> cancelled_;
    engine::HttpRequestId nextId_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace test
