#pragma once
// The resource store of built-in pictures, addressed by a path without extension: "icon-clock",
// "Profile Icons/icono-trivo-01". A folder of the path names the rendered pictures' folder in lower
// case with hyphens for spaces ("Profile Icons" -> profile-icons), so "Profile Icons/<name>" is
// <pictures>/profile-icons/<name>.png (docs/assets.md). The pictures folder is $TRIVIA_PICTURES when
// set, else the build's rendered pictures.
//
// Paths may come from outside (a player's avatar name on a leaderboard): a path with an empty, "."
// or ".." segment, a backslash, a NUL or a leading "/" addresses nothing. Decoded pictures are kept
// for the life of the process, missing ones too.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

struct ResourcePicture {
    std::string name;  // the file name without extension ("icono-trivo-01")
    TexturePtr texture;
};

class Resources {
  public:
    [[nodiscard]] static std::string picturesPath();
    // The picture at the path; nullptr when there is none or the path is not a valid one.
    [[nodiscard]] static TexturePtr Load(std::string_view path);
    // Every picture directly in the folder ("Profile Icons"), in name order; files that are not
    // pictures are skipped.
    [[nodiscard]] static std::vector<ResourcePicture> LoadAll(std::string_view folder);
    // The file a resource path maps to, without checking that it exists; empty when invalid.
    [[nodiscard]] static std::string FileOf(std::string_view path);
};

}  // namespace engine
