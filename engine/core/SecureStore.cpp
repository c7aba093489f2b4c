/*
 * Stores named strings in a JSON file with no copy kept in memory. Each lookup reads the file
 * afresh, and each change writes the whole object back through Store, whose result tells the
 * caller whether the write succeeded.
 */
#include "engine/core/SecureStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
std::string FilePath() {
    return Application::persistentDataPath() + "/secure.json";
}

nlohmann::json Load() {
    auto text = AtomicFile::Read(FilePath());
    if (!text) return nlohmann::json::object();
    auto json = nlohmann::json::parse(*text, nullptr, false);
    // A missing file, a syntax error and a non-object root all count as an empty store.
    return json.is_object() ? json : nlohmann::json::object();
}

bool Store(const nlohmann::json& json) {
    std::string error;
    if (AtomicFile::Write(FilePath(), json.dump(), &error, 0600)) return true;
    Log::Error("Credential storage could not be written: " + error);
    return false;
}
}  // namespace

std::optional<std::string> SecureStore::Get(const std::string& key) {
    auto json = Load();
    auto it = json.find(key);
    // A value that is not a string is treated like a missing key.
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool SecureStore::Set(const std::string& key, const std::string& value) {
    auto json = Load();
    json[key] = value;
    return Store(json);
}

bool SecureStore::Delete(const std::string& key) {
    auto json = Load();
    // Deleting an absent key counts as success and leaves the file unwritten.
    if (json.erase(key) == 0) return true;
    return Store(json);
}

bool SecureStore::DeleteAll() {
    return Store(nlohmann::json::object());
}

}  // namespace engine
