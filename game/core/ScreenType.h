#pragma once
// The full screens that can be opened and closed by type. Values are fixed: layouts and
// preferences store them as integers.
#include <cstdint>

namespace game {

enum class ScreenType : int32_t {
    Register = 0,
    LogIn = 1,
    Loading = 2,
    ClaimPrice = 3,
};

}  // namespace game
