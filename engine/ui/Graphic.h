#pragma once
// Base of everything the UI draws: a colour tint and whether it takes part in hit tests. A root
// canvas draws its graphics depth first in sibling order, each object before its children, so
// draw order is sibling order.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRole.h"

namespace engine {

class DrawList;
class Canvas;

// The state of one draw: the local-to-device map of the object and its fade groups' alpha.
struct DrawState {
    Affine2 localToDevice;
    float alpha = 1;
    float pixelsPerUnit = 1;  // device pixels per layout unit (text picks its glyph size by it)
};

class Graphic : public Component {
  public:
    Graphic() { AddRole(UiRole::kGraphic); }
    Color color = Color::white();
    bool raycastTarget = true;
    // Multiplier set by a control for its pressed and disabled looks, kept apart from `color` so
    // that code tinting the graphic and the control's state do not overwrite each other.
    Color stateTint = Color::white();

    // color * stateTint with the fade groups' alpha applied.
    [[nodiscard]] Color DrawColor(float alpha) const {
        Color c = color * stateTint;
        c.a *= alpha;
        return c;
    }

    virtual void Draw(DrawList& list, const DrawState& state) const = 0;
    // Drawn after the children (a caret over its text, for instance).
    virtual void DrawOverlay(DrawList& /*list*/, const DrawState& /*state*/) const {}
    // Whether a point in the object's local space hits this graphic; by default its rectangle.
    [[nodiscard]] virtual bool ContainsLocal(Vector2 local) const;
    // Whether a screen point (pixels, y up) hits this graphic's shape; masks and fade groups are
    // the event system's business.
    [[nodiscard]] bool Raycast(Vector2 screenPoint) const;

    // The root canvas this graphic is drawn by; nullptr when none is above it.
    [[nodiscard]] Canvas* canvas() const;
};

}  // namespace engine
