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

    HttpRouter(OnFailure onFailure, bool compress) : onFailure_(std::move(onFailure)), compress_(compress) {}

    void Post(const std::string& path, HttpServer::JsonHandler handler);
    void PostForm(const std::string& path, HttpServer::JsonHandler handler);
    // Throws std::logic_error for a path with no POST route.
    void SetCost(const std::string& path, RouteCost cost);
    void Get(const std::string& path, HttpServer::JsonHandler handler);
    void GetRaw(const std::string& pattern, HttpServer::RawHandler handler);
    void GetStream(const std::string& path, std::string contentType, HttpServer::StreamHandler handler);
    void Mount(const std::string& prefix, const std::string& dir);

    // Fills `res`; answers true when the request became a stream (its header and chunks are then the
    // stream's, and `res` is unused).
    bool Answer(HttpRequest& req, HttpResponse& res, const OpenStream& open);
    // Whether the request's route is Slow (see RouteCost): its Answer then belongs off the loop.
    [[nodiscard]] bool IsSlow(const HttpRequest& req) const;
    [[nodiscard]] bool HasSlowRoutes() const { return anySlow_; }

    // Replies of a JSON value at least this long go compressed (fast levels) to clients that accept it.
    static constexpr size_t kMinCompressedValue = 4096;

  private:
    struct Route {
        HttpServer::JsonHandler json;
        HttpServer::StreamHandler stream;
        std::string streamType;
        bool post = false;
        bool form = false;  // the body is a URL-encoded form, read into the params
        bool slow = false;
    };
    void AnswerJson(const Route& route, HttpRequest& req, HttpResponse& res);
    void WriteReply(const HttpRequest& req, JsonReply& reply, HttpResponse& res);

    std::unordered_map<std::string, Route> get_, post_;
    std::vector<std::pair<std::regex, HttpServer::RawHandler>> raw_;
    std::vector<StaticFiles> mounts_;
    EncodedBodies bodies_;
    bool anySlow_ = false;
    OnFailure onFailure_;  // told of every answer 500
    bool compress_;        // HttpServerOptions::compress
};

}  // namespace server
