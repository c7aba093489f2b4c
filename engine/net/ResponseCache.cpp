/*
 * Stores a response as a body file and a tag file, tied together by writing the tag into both. A
 * caller runs Validate before sending and keeps the tag it returns, then calls Body with that tag
 * on a 304 or Keep on a full reply. An object holds only the folder path; the shared state is on
 * disk.
 */
#include "engine/net/ResponseCache.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"

namespace engine {

ResponseCache ResponseCache::ForApp() {
    return ResponseCache(std::filesystem::path(Application::persistentDataPath()) / "http-cache");
}

// Each character other than a letter, digit or '-' becomes '_', so a key never adds a subfolder:
// "img/a" gives "img_a.etag".
std::filesystem::path ResponseCache::File(const std::string& key, const char* suffix) const {
    std::string name = key;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; }, '_');
    return dir_ / (name + suffix);
}

std::string ResponseCache::Tag(const std::string& key) const {
    return AtomicFile::Read(File(key, ".etag")).value_or("");
}

std::optional<std::string> ResponseCache::Body(const std::string& key, const std::string& tag) const {
    // The body file starts with the tag it belongs to: a tag file left older than its body (a crash
    // between the two writes) never passes one body off as another.
    if (tag.empty()) return std::nullopt;
    auto stored = AtomicFile::Read(File(key, ".body"));
    // The size test comes first so that index tag.size() exists. Tag "v1" with body "hi" is stored
    // as 5 bytes, and substr(3) gives back "hi".
    if (!stored || stored->size() <= tag.size() || stored->compare(0, tag.size(), tag) != 0 ||
        (*stored)[tag.size()] != '\n') {
        return std::nullopt;
    }
    return stored->substr(tag.size() + 1);
}

std::string ResponseCache::Validate(const std::string& key, HttpRequest& request) const {
    std::string tag = Tag(key);
    if (!tag.empty()) request.headers.emplace_back("If-None-Match", tag);
    return tag;
}

void ResponseCache::Keep(const std::string& key, const HttpResponse& response) const {
    std::error_code ec;
    const std::string tag = response.Header("ETag");
    // Removing the tag file is enough to drop the pair, since Body gives nothing for an empty tag.
    // A 304 would end up here too, so only full replies belong in Keep.
    if (response.status != 200 || tag.empty()) {
        std::filesystem::remove(File(key, ".etag"), ec);
        return;
    }
    std::filesystem::create_directories(dir_, ec);
    if (tag.find('\n') != std::string::npos) return;
    if (AtomicFile::Write(File(key, ".body"), tag + "\n" + response.body))
        (void)AtomicFile::Write(File(key, ".etag"), tag);
}

}  // namespace engine
