/*
 * Hit tests a graphic by mapping the screen point into its local space and asking the overridable
 * ContainsLocal, which accepts the whole rectangle by default.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool Graphic::ContainsLocal(Vector2 local) const {
    return transform()->rect().Contains(local);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(transform(), screenPoint, nullptr, &local))
        return false;
    return ContainsLocal(local);
}

Canvas* Graphic::canvas() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    // Nested canvases resolve to their root.
    return c ? c->rootCanvas() : nullptr;
}

}  // namespace engine
