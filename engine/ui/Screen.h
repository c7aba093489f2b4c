#pragma once
// The display the game draws on: size in pixels, the safe area (clear of cut-outs, y up from the
// bottom-left corner), orientation and density. Set by the window back end or by tests; a headless
// process sees a 1080 x 1920 portrait screen.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Screen {
  public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static Rect safeArea();
    [[nodiscard]] static ScreenOrientation orientation();
    [[nodiscard]] static float dpi();

    // The safe area follows the size (full screen) unless set after it.
    static void SetSize(int width, int height);
    static void SetSafeArea(Rect area);
    static void SetOrientation(ScreenOrientation o);

    // Raised after the size, safe area or orientation changed.
    [[nodiscard]] static Event<>& changed();
};

}  // namespace engine
