/*
 * Gives callers a small public face over HttpFront, which owns the loops, the router and the
 * counters. Registration calls go to the front's router, lifetime calls to the front itself. The
 * intended order is to register routes, Bind, then StartThread or Run, and finally Stop.
 */
#include "server/http/HttpServer.h"

#include "server/http/HttpFront.h"

namespace server {

void WriteError(HttpResponse& res, int status, const std::string& code, const std::string& message) {
    res.status = status;
    nlohmann::json body = {{"error", {{"code", code}, {"message", message}}}};
    // Messages may quote bytes from the request, so invalid UTF-8 is replaced: a throw here, often
    // inside a catch block of the router, would escape it.
    res.SetContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                   "application/json; charset=utf-8");
}

HttpServer::HttpServer(HttpServerOptions options)
    : options_(std::move(options)), front_(std::make_unique<HttpFront>(options_)) {}

HttpServer::~HttpServer() {
    // Stops the front while it is still whole; an earlier explicit Stop does no harm, as it is
    // idempotent.
    Stop();
}

void HttpServer::Post(const std::string& path, JsonHandler handler) {
    front_->router.Post(path, std::move(handler));
}
void HttpServer::PostForm(const std::string& path, JsonHandler handler) {
    front_->router.PostForm(path, std::move(handler));
}
void HttpServer::Get(const std::string& path, JsonHandler handler) {
    front_->router.Get(path, std::move(handler));
}
void HttpServer::GetRaw(const std::string& pattern, RawHandler handler) {
    front_->router.GetRaw(pattern, std::move(handler));
}
void HttpServer::GetStream(const std::string& path, std::string contentType, StreamHandler handler) {
    front_->router.GetStream(path, std::move(contentType), std::move(handler));
}
void HttpServer::Mount(const std::string& prefix, const std::string& dir) {
    front_->router.Mount(prefix, dir);
}

int HttpServer::Bind() {
    // Kept so that port() can report the port actually chosen when the options ask for 0; until
    // then it reads 0.
    port_ = front_->Bind();
    return port_;
}

void HttpServer::StartThread() {
    front_->Start();
}

void HttpServer::Run() {
    front_->Start();
    // Blocks the calling thread until Stop, called from elsewhere, has finished.
    front_->Wait();
}

void HttpServer::Stop() {
    front_->Stop();
}

size_t HttpServer::connectionCount() const {
    return front_->connectionCount();
}
uint64_t HttpServer::bytesWritten() const {
    return front_->bytesWritten.load();
}
const AnswerTally& HttpServer::answers() const {
    return front_->answers;
}

}  // namespace server
