/*
 * Turns a request path under a prefix into a file read from one folder, and sends the whole file
 * or a single byte range of it. The caller asks Covers first, because Serve cuts the prefix off
 * without checking it again. Serve vets the path, takes the size, lets ParseRange narrow the
 * inclusive bounds, then loads just those bytes into memory and picks the content type by
 * extension.
 */
#include "server/http/StaticFiles.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "server/http/HttpServer.h"

namespace server {

namespace fs = std::filesystem;

namespace {
// The lookup is case-sensitive: ".PNG" is not found and goes out as application/octet-stream.
const std::map<std::string, std::string>& Types() {
    static const std::map<std::string, std::string> types = {
        {".mp4", "video/mp4"},  {".webm", "video/webm"},   {".png", "image/png"},
        {".jpg", "image/jpeg"}, {".svg", "image/svg+xml"}, {".json", "application/json"},
        {".mp3", "audio/mpeg"}, {".ogg", "audio/ogg"},     {".wav", "audio/wav"},
        {".txt", "text/plain"}, {".html", "text/html"},    {".css", "text/css"},
    };
    return types;
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a file of `size` bytes; false when unsatisfiable.
bool ParseRange(const std::string& value, uint64_t size, uint64_t& first, uint64_t& last) {
    if (value.rfind("bytes=", 0) != 0 || value.find(',') != std::string::npos) return false;
    const std::string spec = value.substr(6);
    const size_t dash = spec.find('-');
    if (dash == std::string::npos) return false;
    try {
        const std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
        if (a.empty()) {
            if (b.empty()) return false;
            const uint64_t n = std::stoull(b);
            if (n == 0 || size == 0) return false;
            // A suffix range counts from the end: with size 10, "bytes=-4" gives 6 to 9, and
            // "bytes=-50" gives the whole file.
            first = n >= size ? 0 : size - n;
            last = size - 1;
        } else {
            first = std::stoull(a);
            // The end is clamped to the last byte: with size 10, "bytes=8-20" gives 8 to 9. For an
            // empty file size - 1 wraps to a huge value, but the final check still refuses, since
            // no first is below 0.
            last = b.empty() ? size - 1 : std::min<uint64_t>(std::stoull(b), size - 1);
        }
    } catch (...) {
        return false;
    }
    return first < size && first <= last;
}
}  // namespace

StaticFiles::StaticFiles(std::string prefix, std::string dir)
    : prefix_(std::move(prefix)), dir_(std::move(dir)) {
    while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
}

// With the prefix "/files" this takes "/files/a", but neither "/filesx/a" nor "/files/" alone.
bool StaticFiles::Covers(const std::string& path) const {
    return path.size() > prefix_.size() + 1 && path.compare(0, prefix_.size(), prefix_) == 0 &&
           path[prefix_.size()] == '/';
}

void StaticFiles::Serve(const HttpRequest& req, HttpResponse& res) const {
    const std::string rest = req.path.substr(prefix_.size() + 1);
    const fs::path relative(rest);
    bool climbs = rest.find('\0') != std::string::npos || rest.find('\\') != std::string::npos;
    for (const auto& part : relative) climbs = climbs || part == ".." || part == ".";
    std::error_code ec;
    const fs::path file = fs::path(dir_) / relative;
    // A doubled slash after the prefix leaves an absolute rest, which would replace dir_ in the
    // join above instead of extending it.
    if (climbs || relative.is_absolute() || !fs::is_regular_file(file, ec))
        return WriteError(res, 404, "NotFound", "no such file");
    const uint64_t size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return WriteError(res, 404, "NotFound", "no such file");

    uint64_t first = 0, last = size == 0 ? 0 : size - 1;
    const std::string range = req.Header("Range");
    if (!range.empty()) {
        if (!ParseRange(range, size, first, last)) {
            res.SetHeader("Content-Range", "bytes */" + std::to_string(size));
            return WriteError(res, 416, "RangeNotSatisfiable", "the range lies outside the file");
        }
        res.status = 206;
        res.SetHeader("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                           std::to_string(size));
    }
    // For an empty file first and last are both 0, so the formula alone would give 1 and ask for a
    // byte that is not there.
    const uint64_t count = size == 0 ? 0 : last - first + 1;
    std::string body(count, '\0');
    in.seekg(static_cast<std::streamoff>(first));
    in.read(body.data(), static_cast<std::streamsize>(count));
    auto type = Types().find(relative.extension().string());
    res.SetContent(std::move(body), type == Types().end() ? "application/octet-stream" : type->second);
    res.SetHeader("Accept-Ranges", "bytes");
}

}  // namespace server
