/*
 * Turns a picture URL into a texture, from disk if possible and from the network otherwise.
 * LoadImage and DownloadImage both lead to Attempt, which tries the hashed file name, then the
 * older name, and only then downloads. A failed download runs Attempt again from the top, so a
 * file cached in the meantime by another request is used.
 */
#include "game/core/ImageDownloader.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Guard.h"
#include "engine/crypto/Sha256.h"
#include "engine/gfx/PictureCodec.h"
#include "engine/log/Log.h"
#include "engine/net/Backoff.h"
#include "engine/net/Http.h"
#include "engine/net/PictureDownload.h"

namespace game {
namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxFileName = 255;

// One read of the whole file, sized up front: a cache hit is on the frame's critical path.
std::optional<std::string> ReadWhole(const fs::path& path) {
    // Opening at the end makes tellg return the file's size, so the buffer is allocated once;
    // seekg then goes back to the start for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    // tellg returns -1 on failure, which the cast below would turn into a huge size.
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    // A short read counts as no file, so part of a picture is never passed to the decoder.
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

engine::TexturePtr DecodeOrPlaceholder(std::string_view bytes) {
    auto picture = engine::PictureCodec::Decode(bytes);
    if (!picture) return ImageDownloader::Placeholder();
    return std::make_shared<engine::Texture>(std::move(*picture));
}
}  // namespace

void ImageDownloader::Start() {
    EnsureCacheDirectory();
}

void ImageDownloader::EnsureCacheDirectory() {
    if (cacheDirectory.empty())
        cacheDirectory = (fs::path(engine::Application::persistentDataPath()) / kCacheFolder).string();
    std::error_code ec;
    // A folder that already exists is not an error here, so this can run before every attempt.
    fs::create_directories(cacheDirectory, ec);
    if (ec) engine::Log::Error("Cannot create the image cache folder: " + ec.message());
}

std::string ImageDownloader::GetFileNameFromUrl(const std::string& url) {
    return engine::Sha256::Hex(url) + ".png";
}

std::string ImageDownloader::LegacyFileName(const std::string& url) {
    // For example, "a/b/logo.png?v=2" gives "logo.png?v=2", while a URL ending in "/" leaves an
    // empty name and gets the hash, without ".png".
    const size_t slash = url.find_last_of('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    const bool unsafe = name.empty() || name == "." || name == ".." || name.size() > kMaxFileName ||
                        name.find('\0') != std::string::npos;
    return unsafe ? engine::Sha256::Hex(url) : name;
}

engine::TexturePtr ImageDownloader::Placeholder() {
    auto texture = std::make_shared<engine::Texture>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, 0xFFFFFFFF);
    return texture;
}

void ImageDownloader::LoadImage(const std::string& mediaUrl, OnImageLoaded onImageLoaded) {
    DownloadImage(mediaUrl, std::move(onImageLoaded));
}

void ImageDownloader::DownloadImage(const std::string& mediaUrl, OnImageLoaded onImageLoaded) {
    // One Backoff per request, shared by all its attempts, so the retry state carries over between
    // them and separate requests do not affect each other.
    Attempt(mediaUrl, std::move(onImageLoaded), std::make_shared<engine::Backoff>());
}

void ImageDownloader::Attempt(const std::string& mediaUrl, OnImageLoaded onImageLoaded,
                              std::shared_ptr<engine::Backoff> retry) {
    EnsureCacheDirectory();
    const fs::path file = fs::path(cacheDirectory) / GetFileNameFromUrl(mediaUrl);
    std::optional<std::string> bytes = ReadWhole(file);
    if (!bytes) {
        const fs::path legacy = fs::path(cacheDirectory) / LegacyFileName(mediaUrl);
        bytes = ReadWhole(legacy);
        std::error_code ec;
        // The rename's error is ignored: the bytes are already in memory, so the picture is still
        // delivered, and a file left under the old name can be found there next time.
        if (bytes) fs::rename(legacy, file, ec);
    }
    if (bytes) {
        auto picture = DecodeOrPlaceholder(*bytes);
        if (onImageLoaded) onImageLoaded(std::move(picture));
        return;
    }
    engine::DownloadPicture(
        engine::Http::Transport(), mediaUrl,
        engine::Guard(this, [this, mediaUrl, file, onImageLoaded, retry](const engine::HttpResponse& response,
                                                                         engine::TexturePtr picture) {
            if (!response.ok()) {
                engine::Log::Error("Error descargando la imagen: " + response.error);
                retry->Retry(engine::Guard(this, [this, mediaUrl, onImageLoaded, retry] {
                    Attempt(mediaUrl, onImageLoaded, retry);
                }));
                return;
            }
            // The request itself succeeded, so this is final: the caller gets the placeholder and
            // no retry is scheduled.
            if (!picture) {
                engine::Log::Error("Error descargando la imagen: " + response.error);
                if (onImageLoaded) onImageLoaded(Placeholder());
                return;
            }
            std::string reason;
            // The picture is encoded again whatever format the server sent, so the file's content
            // matches its ".png" name. If encoding fails, the write is skipped and the same log
            // line reports it.
            auto png = engine::PictureCodec::EncodePng(*picture, &reason, engine::PngPacking::FastToDecode);
            if (!png || !engine::AtomicFile::Write(file, *png, &reason))
                engine::Log::Error("Cannot write the cached picture " + file.filename().string() + ": " +
                                   reason);
            if (onImageLoaded) onImageLoaded(std::move(picture));
        }));
}

}  // namespace game
