#pragma once
// The local preferences store: int, float and string values by key, read with a default. Kept in
// memory; Save writes prefs.json in the data folder atomically, and unsaved changes are saved when
// the application quits. A file that does not parse is ignored (the defaults load).
#include <string>

namespace engine {

class PlayerPrefs {
  public:
    [[nodiscard]] static int GetInt(const std::string& key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(const std::string& key, float defaultValue = 0);
    [[nodiscard]] static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    [[nodiscard]] static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    static void SaveIfChanged();
    // Forgets the in-memory values; the next read loads the file of the current data folder.
    static void Unload();
};

}  // namespace engine
