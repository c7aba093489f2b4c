#pragma once
// Scales a canvas to the screen: with ScaleWithScreenSize the canvas keeps the reference
// resolution's proportions, matching the width (match 0), the height (match 1) or a blend in
// logarithmic space between them; with ConstantPixelSize one layout unit is scaleFactor pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize only

    // Pixels per layout unit for a screen of this size.
    [[nodiscard]] float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace engine
