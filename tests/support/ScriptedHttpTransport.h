#pragma once
// A scripted HTTP transport for tests. Every request is recorded; replies are chosen per URL (one-
// shot replies first, then a standing one; unscripted URLs fail as a refused connection) and posted
// to engine::MainThread, so they arrive at the start of the next frame, never inside Send.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace test {

class ScriptedHttpTransport final : public engine::HttpTransport {
public:
    [[nodiscard]] static engine::HttpResponse Ok(std::string body, int status = 200);
    [[nodiscard]] static engine::HttpResponse Status(int status, std::string statusLine);
    [[nodiscard]] static engine::HttpResponse Refused();

    void Reply(const std::string& url, engine::HttpResponse response) { standing_[url] = std::move(response); }
    void ReplyOnce(const std::string& url, engine::HttpResponse response) { once_[url].push_back(std::move(response)); }
    void Clear(const std::string& url) {
        standing_.erase(url);
        once_.erase(url);
    }

    [[nodiscard]] const std::vector<engine::HttpRequest>& requests() const { return requests_; }
    [[nodiscard]] size_t Count(const std::string& url) const;

    engine::HttpRequestId Send(engine::HttpRequest request, Completion done) override;
    void Cancel(engine::HttpRequestId id) override { cancelled_.insert(id); }

private:
    std::vector<engine::HttpRequest> requests_;
    std::map<std::string, engine::HttpResponse> standing_;
    std::map<std::string, std::deque<engine::HttpResponse>> once_;
    std::set<engine::HttpRequestId> cancelled_;
    engine::HttpRequestId nextId_ = 1;
};

}  // namespace test
