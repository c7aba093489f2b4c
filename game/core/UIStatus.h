#pragma once
// Whether the whole interface is shown. Values are fixed; a value outside them is possible (a
// cast integer) and is ignored by those who receive it.
#include <cstdint>

namespace game {

enum class UIStatus : int32_t {
    Hide = 0,
    Show = 1,
};

}  // namespace game
