#pragma once
// Conversions between screen pixels (y up, origin bottom-left) and UI rectangles, through the
// root canvas of the rectangle. The camera argument is accepted for screen-space canvases and not
// used.
#include "engine/core/Math.h"

namespace engine {

class Transform;
class Camera;

class RectTransformUtility {
  public:
    // False when the transform is under no canvas.
    static bool ScreenPointToLocalPointInRectangle(const Transform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2* localPoint);
    [[nodiscard]] static bool RectangleContainsScreenPoint(const Transform* rect, Vector2 screenPoint,
                                                           const Camera* camera = nullptr);
    [[nodiscard]] static Vector2 WorldToScreenPoint(const Camera* camera, const Transform* under,
                                                    Vector2 world);
    // The rectangle's screen-space bounding box.
    [[nodiscard]] static Rect ScreenRect(const Transform* rect);
};

}  // namespace engine
