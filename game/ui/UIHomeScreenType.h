#pragma once
// The tabs of the home screen. Values are fixed.
#include <cstdint>

namespace game {

enum class UIHomeScreenType : int32_t {
    Notifications = 0,
    Menu = 1,
    Challenges = 2,
    Leaderboard = 3,
};

}  // namespace game
