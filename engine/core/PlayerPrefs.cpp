/*
 * Keeps typed values in one process-wide map, filled from a JSON file on first use. Getters,
 * setters and deletions go through Loaded(), so whichever comes first triggers the read. Changes
 * touch only the map and set a dirty flag; Save writes the whole map out and clears the flag, and
 * Unload returns everything to the unloaded state.
 */
#include "engine/core/PlayerPrefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
using Value = std::variant<int, float, std::string>;
struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, Value> values;
};
PrefsState& State() {
    static PrefsState state;
    return state;
}
// Runs during static initialisation, which works because State() and the reset registry build
// their statics on first call.
const bool kReset = ProcessState::OnReset([] { PlayerPrefs::Unload(); });

std::string FilePath() {
    return Application::persistentDataPath() + "/prefs.json";
}

PrefsState& Loaded() {
    auto& s = State();
    if (s.loaded) return s;
    // Set before the read, so a missing or unreadable file is tried once and leaves an empty map
    // instead of being read again on every access.
    s.loaded = true;
    auto text = AtomicFile::Read(FilePath());
    if (!text) return s;
    // With exceptions turned off, a syntax error gives a discarded value, which fails the
    // is_object test below.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Log::Warning("Preferences file could not be read; starting from defaults");
        return s;
    }
    for (auto& [key, entry] : json.items()) {
        // Entries look like {"t": "int", "v": 5}. One with a missing field, or a value that does
        // not match its tag, is skipped and the rest still load.
        if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) continue;
        const auto& t = entry["t"];
        const auto& v = entry["v"];
        if (t == "int" && v.is_number_integer())
            s.values[key] = v.get<int>();
        else if (t == "float" && v.is_number())
            s.values[key] = v.get<float>();
        else if (t == "string" && v.is_string())
            s.values[key] = v.get<std::string>();
    }
    return s;
}

// Types are not converted: a key stored as int 5 and read as float gives the fallback, although
// HasKey reports true for it.
template <class T>
T Get(const std::string& key, T fallback) {
    auto& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

void Set(const std::string& key, Value value) {
    auto& s = Loaded();
    s.values[key] = std::move(value);
    s.dirty = true;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) {
    return Get<int>(key, d);
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    return Get<float>(key, d);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    return Get<std::string>(key, d);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Loaded().values.count(key) > 0;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Loaded().values.erase(key);
    State().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Loaded().values.clear();
    State().dirty = true;
}

void PlayerPrefs::Save() {
    auto& s = Loaded();
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : s.values) {
        std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                const char* type = std::is_same_v<T, int>     ? "int"
                                   : std::is_same_v<T, float> ? "float"
                                                              : "string";
                json[key] = {{"t", type}, {"v", v}};
            },
            value);
    }
    std::string error;
    if (!AtomicFile::Write(FilePath(), json.dump(1), &error)) {
        Log::Error("Preferences could not be saved: " + error);
        return;
    }
    // Reached only after a successful write, so a failed one leaves the changes marked for the
    // next SaveIfChanged.
    s.dirty = false;
}

void PlayerPrefs::SaveIfChanged() {
    // Asks State() and not Loaded(), so preferences that were never used do not cause a file read
    // here.
    if (State().loaded && State().dirty) Save();
}

void PlayerPrefs::Unload() {
    // Changes not yet saved are dropped, along with the dirty flag.
    State() = PrefsState{};
}

}  // namespace engine
