/*
 * Turns resource paths into files under the pictures folder and decodes them through a cache keyed
 * by file name. Load validates and maps its path with FileOf, while LoadAll maps a folder and
 * lists its PNG files; both then go through the same Decode. An invalid path gives an empty string
 * from MapPath and stops there, before any file is touched.
 */
#include "engine/gfx/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/ProcessState.h"
#include "engine/gfx/PictureCodec.h"

namespace engine {

namespace {

// The static flag registers the reset handler once, on first use; a process reset then empties the
// cache.
std::map<std::string, TexturePtr>& Cache() {
    static std::map<std::string, TexturePtr> cache;
    static bool registered = ProcessState::OnReset([] { cache.clear(); });
    (void)registered;
    return cache;
}

// Folder segments map to the rendered folders' spelling; segments that could leave the pictures
// folder make the whole path invalid.
std::string MapPath(std::string_view path, bool lastIsFolder) {
    if (path.empty() || path.front() == '/') return {};
    std::string out;
    size_t start = 0;
    // The <= lets a trailing slash produce a last, empty segment, which is rejected: for "a/" the
    // second pass starts at 2, the path's size.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        // The explicit length of 2 keeps the NUL in the set of forbidden characters; a plain
        // literal would end before it.
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return {};
        // Only folders are respelled: "Profile Icons/A B" becomes "profile-icons/A B".
        const bool folder = end < path.size() || lastIsFolder;
        if (!out.empty()) out += '/';
        for (char c : segment) {
            if (folder) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out += c;
        }
        start = end + 1;
    }
    return out;
}

TexturePtr Decode(const std::string& file) {
    auto& cache = Cache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    TexturePtr picture;
    if (auto bytes = AtomicFile::Read(file))
        if (auto decoded = PictureCodec::Decode(*bytes))
            picture = std::make_shared<Texture>(std::move(*decoded));
    // A null result is stored too, so a missing or undecodable file is not read again until the
    // cache is cleared.
    cache[file] = picture;
    return picture;
}

}  // namespace

std::string Resources::picturesPath() {
    const char* env = std::getenv("TRIVIA_PICTURES");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : TRIVIA_PICTURES_DIR;
}

std::string Resources::FileOf(std::string_view path) {
    const std::string mapped = MapPath(path, false);
    return mapped.empty() ? std::string() : picturesPath() + "/" + mapped + ".png";
}

TexturePtr Resources::Load(std::string_view path) {
    const std::string file = FileOf(path);
    return file.empty() ? nullptr : Decode(file);
}

std::vector<ResourcePicture> Resources::LoadAll(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    // Trailing slashes had to go first, as MapPath rejects empty segments.
    const std::string mapped = MapPath(folder, true);
    if (mapped.empty()) return {};
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code a missing folder ends the loop instead of throwing, and the result is
    // empty.
    for (std::filesystem::directory_iterator it(picturesPath() + "/" + mapped, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".png") files.push_back(it->path());
    // Directory iteration has no specified order, so sorting is what gives name order.
    std::sort(files.begin(), files.end());
    std::vector<ResourcePicture> pictures;
    for (const auto& file : files)
        if (TexturePtr texture = Decode(file.string())) pictures.push_back({file.stem().string(), texture});
    return pictures;
}

}  // namespace engine
