/*
 * Sends each account call as one POST and turns the transport's response into an AccountReply. The
 * JSON calls go through PostJson, which adds the headers and base URL, while the form post goes
 * straight to Send. Send records the id of each running request, so that the destructor can cancel
 * what has not finished.
 */
#include "services/accounts/HttpAccountApi.h"

#include "engine/net/Http.h"

namespace services {

HttpAccountApi::HttpAccountApi(std::string baseUrl, engine::HttpTransport* transport)
    : baseUrl_(std::move(baseUrl)), transport_(transport) {}

HttpAccountApi::~HttpAccountApi() {
    // The completion callbacks capture this object, so none may run once it is gone.
    for (auto id : inFlight_) transport().Cancel(id);
}

engine::HttpTransport& HttpAccountApi::transport() const {
    return transport_ ? *transport_ : engine::Http::Transport();
}

void HttpAccountApi::Send(engine::HttpRequest request, Done done) {
    // The callback is built before Send returns the id, so both share a slot that is filled in
    // afterwards.
    auto id = std::make_shared<engine::HttpRequestId>(0);
    *id = transport().Send(std::move(request),
                           [this, id, done = std::move(done)](const engine::HttpResponse& r) {
                               // Forgotten before the caller hears of it, so the destructor
                               // cancels only unfinished requests.
                               inFlight_.erase(*id);
                               AccountReply reply;
                               reply.ok = r.ok();
                               reply.status = r.status;
                               // A refusal passes on the transport's error text, not the response
                               // body; the status travels beside it.
                               reply.text = r.ok() ? r.body : r.error;
                               if (done) done(reply);
                           });
    inFlight_.insert(*id);
}

void HttpAccountApi::PostJson(const std::string& path, std::string body, engine::HttpHeaders extra,
                              Done done) {
    // Accept comes first, then the call's own headers, such as SendWinner's Authorization.
    engine::HttpHeaders headers = {{"Accept", "application/json"}};
    for (auto& header : extra) headers.push_back(std::move(header));
    Send(engine::HttpRequest::PostJson(baseUrl_ + path, std::move(body), std::move(headers)),
         std::move(done));
}

void HttpAccountApi::UserLogin(const UserLoginData& login, Done done) {
    PostJson("public/login", login.ToJson(), {}, std::move(done));
}

void HttpAccountApi::RegisterNewUser(const UserRegistration& registration, Done done) {
    PostJson("public/register", registration.ToJson(), {}, std::move(done));
}

void HttpAccountApi::RefreshToken(const std::string& refreshToken, Done done) {
    PostJson("public/refresh-token", Token{refreshToken}.ToJson(), {}, std::move(done));
}

void HttpAccountApi::SendWinner(const SendUserInfo& info, const std::string& accessToken, Done done) {
    PostJson("public/winner", info.ToJson(), {{"Authorization", "Bearer " + accessToken}}, std::move(done));
}

void HttpAccountApi::PostForm(const std::string& url, const std::string& key, const std::string& text,
                              Done done) {
    // The url is used as given, without the base URL or the JSON Accept header.
    Send(engine::HttpRequest::PostForm(url, {{key, text}}), std::move(done));
}

}  // namespace services
