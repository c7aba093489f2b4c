#pragma once
// The on-screen keyboard. A desktop has none: it stays hidden unless a test or the window back
// end simulates one. The area is in screen pixels, y up from the bottom.
#include "engine/core/Math.h"

namespace engine {

class TouchScreenKeyboard {
  public:
    [[nodiscard]] static bool visible();
    [[nodiscard]] static Rect area();
    [[nodiscard]] static bool isSupported();
    // Shows (area non-empty) or hides the simulated keyboard.
    static void Simulate(bool visible, Rect area = {});
};

}  // namespace engine
