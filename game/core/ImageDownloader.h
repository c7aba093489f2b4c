#pragma once
// The image cache: a picture is downloaded once, kept as PNG in the "ImageCache" folder of the data
// folder, and served from there on every later request, across restarts. One instance, a child of
// the application context. Main thread only.
//
// - The cache file is named after the whole URL (its SHA-256, ".png"), so pictures of the same file
//   name in different folders keep apart. Files of the older naming (the URL's last segment, query
//   included, or the SHA-256 of the URL when that segment is no safe file name) are still read: the
//   first URL to ask for such a file takes it over under its own name.
// - Files are written atomically (a temporary file unique to the write, then rename), so a crash or
//   two misses of one URL writing at once never leave a torn file behind.
// - A cache hit calls back before DownloadImage returns. A miss downloads; a failed download is
//   logged and repeated with the shared back-off without limit, and the callback runs once, when an
//   attempt succeeds. A picture that cannot be written (a full disk) is still handed over; the
//   error is logged.
// - Bytes that do not decode (a damaged file, a server answer that is no picture) give the 2x2
//   placeholder. An undecodable answer is not cached, so a later run asks again.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Texture.h"

namespace engine {
class Backoff;
}

namespace game {

class ImageDownloader : public engine::Component {
  public:
    using OnImageLoaded = std::function<void(engine::TexturePtr)>;

    static constexpr const char* kCacheFolder = "ImageCache";

    std::string cacheDirectory;

    void Start() override;

    // Starts DownloadImage; returns at once (after the callback, on a cache hit).
    void LoadImage(const std::string& mediaUrl, OnImageLoaded onImageLoaded);
    // The callback may be empty.
    void DownloadImage(const std::string& mediaUrl, OnImageLoaded onImageLoaded);

    [[nodiscard]] static std::string GetFileNameFromUrl(const std::string& url);
    // The name the cache gave the URL's picture before it was keyed by the whole URL.
    [[nodiscard]] static std::string LegacyFileName(const std::string& url);
    // The picture handed over for bytes that do not decode.
    [[nodiscard]] static engine::TexturePtr Placeholder();

  private:
    void EnsureCacheDirectory();
    void Attempt(const std::string& mediaUrl, OnImageLoaded onImageLoaded,
                 std::shared_ptr<engine::Backoff> retry);
};

}  // namespace game
