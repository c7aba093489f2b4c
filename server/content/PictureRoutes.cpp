/*
 * Serves picture files by name: the route's pattern captures a name and an extension, the
 * extension picks the folder and the content type, and the file is read whole into memory before
 * it is sent. The handler keeps its own copies of both folder paths.
 */
#include "server/content/PictureRoutes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/http/HttpServer.h"

namespace server {

void RegisterPictureRoutes(HttpServer& http, const std::string& pngDir, const std::string& svgDir) {
    // The first group allows one folder level at most: "a/b.png" gives the name "a/b", while
    // "a/b/c.png" has no match.
    http.GetRaw(R"(/pictures/((?:[A-Za-z0-9_-]{1,64}/)?[A-Za-z0-9_-]{1,64})\.(png|svg))",
                [pngDir, svgDir](const HttpRequest& req, HttpResponse& res) {
                    const std::string& name = req.matches[1];
                    const std::string& extension = req.matches[2];
                    const std::string& dir = extension == "png" ? pngDir : svgDir;
                    const auto path = std::filesystem::path(dir) / (name + "." + extension);
                    std::ifstream in(path, std::ios::binary);
                    // With an empty folder the path would be relative to the working directory, so
                    // that case answers 404 even if a file opened.
                    if (dir.empty() || !in) {
                        return WriteError(res, 404, "NotFound", "no such picture");
                    }
                    std::ostringstream body;
                    body << in.rdbuf();
                    res.SetHeader("Cache-Control", "public, max-age=3600");
                    res.SetContent(body.str(), extension == "png" ? "image/png" : "image/svg+xml");
                });
}

}  // namespace server
