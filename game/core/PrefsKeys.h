#pragma once
// Every key the client keeps in the local preferences store, with its type and default, in one
// place. Read and write through Get/Set so that a key is never read with the wrong default.
// The Apple-user key's name is a setting (AppleUserIdKey), not a constant: see docs/settings.md.
#include <string>

#include "engine/core/PlayerPrefs.h"

namespace game::prefs {

struct IntKey {
    const char* name;
    int defaultValue;
};
struct FloatKey {
    const char* name;
    float defaultValue;
};
struct StringKey {
    const char* name;
    const char* defaultValue;
};

// 1: this device is known to the back end, start-up signs in silently with the device id.
inline constexpr IntKey kLoggedIn{"Logged In", 0};
inline constexpr IntKey kTutorialSeen{"TutorialSeen", 0};
inline constexpr IntKey kHowsToPlay{"HowsToPlay", 0};
inline constexpr FloatKey kMusicVolume{"MusicVolume", 1.0f};
inline constexpr FloatKey kFXVolume{"FXVolume", 1.0f};
inline constexpr IntKey kMusicMuted{"MusicMuted", 0};
inline constexpr IntKey kFxMuted{"FxMuted", 0};
inline constexpr FloatKey kSessionNumber{"SessionNumber", 0.0f};
inline constexpr StringKey kLastSessionDate{"LastSessionDate", ""};
// The game under way, as the argument of its "NewScoreSystem" submission, kept after every answer so
// that a game the app was closed in can be scored on the next start (UnfinishedGame); "" when none.
inline constexpr StringKey kUnfinishedGame{"UnfinishedGame", ""};

[[nodiscard]] inline int Get(IntKey k) {
    return engine::PlayerPrefs::GetInt(k.name, k.defaultValue);
}
[[nodiscard]] inline float Get(FloatKey k) {
    return engine::PlayerPrefs::GetFloat(k.name, k.defaultValue);
}
[[nodiscard]] inline std::string Get(StringKey k) {
    return engine::PlayerPrefs::GetString(k.name, k.defaultValue);
}
inline void Set(IntKey k, int v) {
    engine::PlayerPrefs::SetInt(k.name, v);
}
inline void Set(FloatKey k, float v) {
    engine::PlayerPrefs::SetFloat(k.name, v);
}
inline void Set(StringKey k, const std::string& v) {
    engine::PlayerPrefs::SetString(k.name, v);
}

}  // namespace game::prefs
