#pragma once
// A path of the realtime database, "/users/<uid>" or a place inside that value
// ("/users/<uid>/settings/volume"). Every value lives in the document of one user.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

struct DatabasePath {
    static constexpr size_t kMaxLength = 768;
    static constexpr size_t kMaxDepth = 32;

    std::string uid;
    std::vector<std::string> inside;  // the keys below the user's document, outermost first

    // nullopt unless the text is "/users/<uid>" with optional keys below, none empty and none
    // holding '.', '#', '$', '[' or ']'; a trailing '/' is dropped.
    [[nodiscard]] static std::optional<DatabasePath> Parse(const std::string& text);
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] nlohmann::json::json_pointer Pointer() const;
};

}  // namespace server
