#pragma once
// Response bodies kept on disk with their validator (ETag), so that a later start asks the server
// only whether they changed (If-None-Match) and reads them from disk on "304 Not Modified". One
// folder, one pair of files per key; a torn or missing pair reads as absent. Safe on any thread.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/net/HttpTransport.h"

namespace engine {

class ResponseCache {
  public:
    // The cache of the app's data folder ("http-cache").
    [[nodiscard]] static ResponseCache ForApp();
    explicit ResponseCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The stored validator of `key`, empty when nothing is stored.
    [[nodiscard]] std::string Tag(const std::string& key) const;
    // The stored body, provided it is the one of `tag`.
    [[nodiscard]] std::optional<std::string> Body(const std::string& key, const std::string& tag) const;
    // Adds If-None-Match when a body of `key` is stored; answers the tag sent (empty: none).
    std::string Validate(const std::string& key, HttpRequest& request) const;
    // Keeps the body of a 200 that carried an ETag; a reply without one removes the stored pair.
    void Keep(const std::string& key, const HttpResponse& response) const;

  private:
    [[nodiscard]] std::filesystem::path File(const std::string& key, const char* suffix) const;
    std::filesystem::path dir_;
};

}  // namespace engine
