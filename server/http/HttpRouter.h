#pragma once
// Finds the route of a request and answers it: JSON routes (body checks, the error shape, validators
// and compression of shared reply texts), raw pattern routes, streams and mounted folders. Runs on
// the thread that read the request; shared by every connection, immutable once serving starts.
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/http/EncodedBodies.h"
#include "server/http/HttpServer.h"
#include "server/http/StaticFiles.h"

namespace server {

class HttpRouter {
  public:
    // Makes the stream a stream route writes to, once the route is known to be one.
    using OpenStream = std::function<std::shared_ptr<HttpStream>(const std::string& contentType)>;
    using OnFailure = std::function<void(std::string_view)>;

    explicit HttpRouter(OnFailure onFailure) : onFailure_(std::move(onFailure)) {}

    void Post(const std::string& path, HttpServer::JsonHandler handler);
    // A POST route of a URL-encoded form: its fields join the query's parameters, the body reads {}.
    void PostForm(const std::string& path, HttpServer::JsonHandler handler);
    void Get(const std::string& path, HttpServer::JsonHandler handler);
    void GetRaw(const std::string& pattern, HttpServer::RawHandler handler);
    void GetStream(const std::string& path, std::string contentType, HttpServer::StreamHandler handler);
    void Mount(const std::string& prefix, const std::string& dir);

    // Fills `res`; answers true when the request became a stream (its header and chunks are then the
    // stream's, and `res` is unused).
    bool Answer(HttpRequest& req, HttpResponse& res, const OpenStream& open);

    // Replies of a JSON value at least this long go compressed (fast levels) to clients that accept it.
    static constexpr size_t kMinCompressedValue = 4096;

  private:
    struct Route {
        HttpServer::JsonHandler json;
        HttpServer::StreamHandler stream;
        std::string streamType;
        bool post = false;
        bool form = false;
    };
    void AnswerJson(const Route& route, HttpRequest& req, HttpResponse& res);
    void WriteReply(const HttpRequest& req, JsonReply& reply, HttpResponse& res);

    std::unordered_map<std::string, Route> get_, post_;
    std::vector<std::pair<std::regex, HttpServer::RawHandler>> raw_;
    std::vector<StaticFiles> mounts_;
    EncodedBodies bodies_;
    OnFailure onFailure_;  // told of every answer 500
};

}  // namespace server
