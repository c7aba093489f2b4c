#include "server/http/HttpServer.h"

#include <httplib.h>

#include <chrono>

#include "server/http/ApiError.h"
#include "server/store/Store.h"

namespace server {

namespace {
// A content type other than the bare "application/json" also keeps cpp-httplib from compressing
// every reply, which would cost far more than loopback bandwidth saves.
constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr int kMaxDepth = 32;

const char* DefaultCode(int status) {
    switch (status) {
        case 400:
            return "InvalidArgument";
        case 401:
            return "Unauthorized";
        case 404:
            return "NotFound";
        case 405:
            return "MethodNotAllowed";
        case 413:
            return "PayloadTooLarge";
        case 414:
            return "UriTooLong";
        default:
            return status >= 500 ? "InternalError" : "RequestRefused";
    }
}

// Deeper nesting than any call takes is refused before parsing: serialising or comparing a value
// recurses once per level, so a body of a million '[' would exhaust the stack of a worker.
bool NestedTooDeep(const std::string& body, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string DefaultMessage(int status) {
    switch (status) {
        case 404:
            return "no such endpoint";
        case 413:
            return "the body is larger than the server accepts";
        default:
            return "request refused with status " + std::to_string(status);
    }
}
}  // namespace

std::string JsonRequest::Header(const std::string& name) const {
    return http.get_header_value(name);
}
bool JsonRequest::HasParam(const std::string& name) const {
    return http.has_param(name);
}
std::string JsonRequest::Param(const std::string& name) const {
    return http.get_param_value(name);
}
std::vector<std::string> JsonRequest::ParamNames() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : http.params) names.push_back(name);
    return names;
}
std::string JsonRequest::ClientAddress() const {
    return http.remote_addr;
}

void WriteError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    res.status = status;
    nlohmann::json body = {{"error", {{"code", code}, {"message", message}}}};
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJsonType);
}

HttpServer::HttpServer(HttpServerOptions options)
    : options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {
    const size_t threads = static_cast<size_t>(std::max(2, options_.threads));
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_keep_alive_max_count(options_.keepAliveMaxRequests);
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    http_->set_tcp_nodelay(true);
    http_->set_read_timeout(10);
    http_->set_write_timeout(10);
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            WriteError(res, res.status, DefaultCode(res.status), DefaultMessage(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            Fail("unexpected failure answering " + req.path);
            WriteError(res, 500, "InternalError", "internal error");
        });
}

void HttpServer::Fail(std::string_view message) const {
    if (options_.onFailure) options_.onFailure(message);
}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Answer(JsonRequest& request, httplib::Response& res, const JsonHandler& handler) const {
    try {
        JsonReply reply = handler(request);
        res.status = 200;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (reply.serialised) {
            res.set_content(*reply.serialised, kJsonType);
        } else {
            res.set_content(reply.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                            kJsonType);
        }
    } catch (const ApiError& e) {
        WriteError(res, e.status(), e.code(), e.what());
        for (const auto& [name, value] : e.headers()) res.set_header(name, value);
    } catch (const StoreUnavailable& e) {
        // The database is away (restarting, failing over): the client may repeat the request.
        Fail(std::string("storage unavailable answering ") + request.http.path + ": " + e.what());
        WriteError(res, 503, "ServiceUnavailable", "storage unavailable");
    } catch (const StoreError& e) {
        Fail(std::string("storage failure answering ") + request.http.path + ": " + e.what());
        WriteError(res, 500, "InternalError", "storage failure");
    } catch (const nlohmann::json::exception& e) {
        // A handler read a member without checking it; the input was bad, not the server.
        WriteError(res, 400, "InvalidArgument", e.what());
    }
}

void HttpServer::Post(const std::string& path, JsonHandler handler) {
    http_->Post(path,
                [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
                    nlohmann::json body = nlohmann::json::object();
                    if (!req.body.empty()) {
                        if (NestedTooDeep(req.body, kMaxDepth)) {
                            return WriteError(res, 400, "InvalidArgument", "the body is nested too deeply");
                        }
                        body = nlohmann::json::parse(req.body, nullptr, false);
                        if (body.is_discarded())
                            return WriteError(res, 400, "InvalidJson", "the body is not valid JSON");
                        if (!body.is_object())
                            return WriteError(res, 400, "InvalidArgument", "the body must be a JSON object");
                    }
                    JsonRequest request{req, std::move(body)};
                    Answer(request, res, handler);
                });
}

void HttpServer::PostForm(const std::string& path, JsonHandler handler) {
    http_->Post(path,
                [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
                    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
                        return WriteError(res, 415, "UnsupportedMediaType",
                                          "the body must be application/x-www-form-urlencoded");
                    }
                    JsonRequest request{req, nlohmann::json::object()};
                    Answer(request, res, handler);
                });
}

void HttpServer::Get(const std::string& path, JsonHandler handler) {
    http_->Get(path,
               [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
                   JsonRequest request{req, nlohmann::json::object()};
                   Answer(request, res, handler);
               });
}

void HttpServer::GetRaw(const std::string& pattern, RawHandler handler) {
    http_->Get(pattern, std::move(handler));
}

void HttpServer::Mount(const std::string& prefix, const std::string& dir) {
    if (!dir.empty()) (void)http_->set_mount_point(prefix, dir);
}

int HttpServer::Bind() {
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
    } else {
        port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    }
    return port_;
}

void HttpServer::StartThread() {
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // A Stop that came before the loop began would not reach it, and the join would wait forever.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::Run() {
    http_->listen_after_bind();
}

void HttpServer::Stop() {
    if (stopped_.exchange(true)) return;
    http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace server
