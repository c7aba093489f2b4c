/*
 * Measures the content along each constrained axis and resizes the object's own rectangle to it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Transform.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

void ContentSizeFitter::SetLayout() {
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // Width is set before height is measured, so a height that depends on the width is taken from
    // the new one.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const float size = modes[axis] == FitMode::MinSize
                               ? LayoutUtility::GetMinSize(transform(), axis)
                               : LayoutUtility::GetPreferredSize(transform(), axis);
        transform()->SetSizeWithCurrentAnchors(axis, size);
    }
}

}  // namespace engine
