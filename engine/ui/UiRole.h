#pragma once
// The UI's tags on its base classes (Component::roles): what lets layout, drawing and hit tests,
// which visit every component of the UI each frame, tell the kinds apart without a cast that fails
// on most of them.
#include <cstdint>

namespace engine {

struct UiRole {
    static constexpr uint32_t kGraphic = 1u << 0;
    static constexpr uint32_t kCanvas = 1u << 1;
    static constexpr uint32_t kCanvasGroup = 1u << 2;
    static constexpr uint32_t kRectMask = 1u << 3;
    static constexpr uint32_t kContentSizeFitter = 1u << 4;
    static constexpr uint32_t kLayoutGroup = 1u << 5;
};

}  // namespace engine
