/*
 * Turns a request's path text into a uid and a list of keys, and back into text or a JSON pointer.
 * Parse splits first and checks the keys after. Text spells a path the same with or without its
 * trailing slash, so it can serve as a lookup key.
 */
#include "server/database/DatabasePath.h"

#include "server/http/JsonInput.h"

namespace server {

namespace {
bool GoodKey(const std::string& key) {
    if (key.empty() || key.size() > 256) return false;
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f || c == '.' || c == '#' || c == '$' || c == '[' || c == ']') return false;
    }
    return true;
}
}  // namespace

std::optional<DatabasePath> DatabasePath::Parse(const std::string& text) {
    if (text.size() > kMaxLength || text.empty() || text[0] != '/' || !Utf8Length(text)) return std::nullopt;
    std::string rest = text.substr(1);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::vector<std::string> keys;
    size_t start = 0;
    // With <= an empty last piece is still taken and then refused: "/users/u1/a/" gives users, u1,
    // a, but "/users/u1//" leaves an empty third key.
    while (start <= rest.size()) {
        const size_t slash = rest.find('/', start);
        const size_t end = slash == std::string::npos ? rest.size() : slash;
        keys.push_back(rest.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // The depth counts "users" and the uid, so at most 30 keys lie inside the document.
    if (keys.size() < 2 || keys.size() > kMaxDepth || keys[0] != "users") return std::nullopt;
    for (const auto& key : keys) {
        if (!GoodKey(key)) return std::nullopt;
    }
    DatabasePath path;
    path.uid = keys[1];
    path.inside.assign(keys.begin() + 2, keys.end());
    return path;
}

std::string DatabasePath::Text() const {
    std::string text = "/users/" + uid;
    for (const auto& key : inside) text += "/" + key;
    return text;
}

nlohmann::json::json_pointer DatabasePath::Pointer() const {
    nlohmann::json::json_pointer pointer;
    for (const auto& key : inside) pointer /= key;
    return pointer;
}

}  // namespace server
