#pragma once
// Sizes a child of a layout group: minimum, preferred and flexible width and height (a value
// below 0 means not set). Without one a child's preferred size is what its own content asks
// (a text's preferred size, a nested group's size) or its current size.
#include "engine/core/Component.h"

namespace engine {

// Content that tells the layout its preferred size (Text, layout groups).
struct ILayoutSource {
    virtual ~ILayoutSource() = default;
    [[nodiscard]] virtual float LayoutPreferredWidth() const = 0;
    [[nodiscard]] virtual float LayoutPreferredHeight() const = 0;
};

class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

class Transform;

// Size queries used by the groups and the fitter.
class LayoutUtility {
  public:
    // axis 0: width, 1: height.
    [[nodiscard]] static float GetMinSize(const Transform* t, int axis);
    [[nodiscard]] static float GetPreferredSize(const Transform* t, int axis);
    [[nodiscard]] static float GetFlexibleSize(const Transform* t, int axis);
    [[nodiscard]] static bool Ignored(const Transform* t);
};

}  // namespace engine
