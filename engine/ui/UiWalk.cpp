/*
 * Builds each root canvas's local-to-device map and walks its object tree with one of two
 * visitors: Drawer appends draw commands, Caster collects the graphics under a point. Both call
 * Enter first, which folds the object's canvas and fade groups into a Node and may cut off the
 * whole subtree. The Node is passed by value, so what one branch changes never reaches its
 * siblings.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

struct Node {
    Affine2 m;  // local to device
    float alpha = 1;
    bool blocks = true;
    bool hasClip = false;
    DeviceRect clip;
};

// Flips y about the screen height: with a height of 1080, screen y 100 becomes device y 980. The
// flip is its own inverse.
Affine2 DeviceFromScreen() {
    return {1, 0, 0, -1, 0, static_cast<float>(Screen::height())};
}

// Maps the unit square onto the rectangle, its top edge at y 0, so that the draw command's own
// bounds code gives the device rectangle.
DeviceRect BoundsOf(const Affine2& m, Rect r) {
    DrawCommand probe;
    probe.xf = m * Affine2{r.width, 0, 0, -r.height, r.x, r.y + r.height};
    return probe.Bounds();
}

// Applies the object's own canvas, fade group and mask; false when its subtree is out.
bool Enter(GameObject* o, Node& n, bool drawing) {
    for (auto& c : o->components()) {
        Component* comp = c.get();
        if (comp->destroyRequested()) continue;
        if (comp->roles() & UiRole::kCanvas) {
            if (!comp->enabled()) return false;
        } else if (comp->roles() & UiRole::kCanvasGroup) {
            auto* group = static_cast<CanvasGroup*>(comp);
            // A disabled group leaves the inherited values alone. An enabled one multiplies: 0.5
            // inside 0.5 gives 0.25, or 0.5 if it ignores its parents.
            if (!group->enabled()) continue;
            n.alpha = group->ignoreParentGroups ? group->alpha : n.alpha * group->alpha;
            n.blocks = group->ignoreParentGroups ? group->blocksRaycasts : n.blocks && group->blocksRaycasts;
        }
    }
    if (drawing && n.alpha <= 0) return false;
    if (!drawing && !n.blocks) return false;
    return true;
}

// The enabled graphic that the component is, or nullptr.
Graphic* AsGraphic(Component* c) {
    if (!(c->roles() & UiRole::kGraphic) || !c->enabled() || c->destroyRequested()) return nullptr;
    return static_cast<Graphic*>(c);
}

// The first mask not marked for destruction decides, even when it is disabled.
bool HasMask(GameObject* o) {
    for (auto& c : o->components())
        if ((c->roles() & UiRole::kRectMask) && !c->destroyRequested()) return c->enabled();
    return false;
}

struct Drawer {
    DrawList& list;
    void Visit(GameObject* o, Node n) {
        if (!o->activeInHierarchy() || !Enter(o, n, true)) return;
        // The last value is the device length of one local unit along y, taken from the map's y
        // column.
        DrawState state{n.m, n.alpha, Vector2{n.m.c, n.m.d}.magnitude()};
        bool any = false;
        for (auto& c : o->components())
            if (Graphic* g = AsGraphic(c.get())) {
                g->Draw(list, state);
                any = true;
            }
        const size_t childCount = o->children().size();
        if (childCount) {
            const Rect rect = o->transform()->rect();
            int previousClip = list.currentClip;
            const bool masked = HasMask(o);
            // The clip goes on after the object's own graphics are drawn and comes off before
            // their overlays, so a mask cuts only its descendants. An empty clip skips the
            // children, but the pop must still run.
            if (masked) previousClip = list.PushClip(n.m, rect);
            if (!masked || list.CurrentClipRect()->w > 0) {
                for (auto& child : o->children()) {
                    Node cn = n;
                    cn.m = n.m * child->transform()->LocalToParent(rect);
                    Visit(child.get(), cn);
                }
            }
            if (masked) list.PopClip(previousClip);
        }
        if (any)
            for (auto& c : o->components())
                if (Graphic* g = AsGraphic(c.get())) g->DrawOverlay(list, state);
    }
};

struct Caster {
    Vector2 device;
    std::vector<Graphic*>& hits;  // drawing order
    void Visit(GameObject* o, Node n) {
        if (!o->activeInHierarchy() || !Enter(o, n, false)) return;
        // Clips only shrink on the way down, so a point outside this one can hit nothing below
        // either. The edges count as inside.
        if (n.hasClip && !(device.x >= n.clip.x && device.x <= n.clip.x + n.clip.w && device.y >= n.clip.y &&
                           device.y <= n.clip.y + n.clip.h))
            return;
        bool inverted = false;
        Vector2 local;
        for (auto& c : o->components()) {
            Graphic* g = AsGraphic(c.get());
            if (!g || !g->raycastTarget) continue;
            if (!inverted) {
                // The inverse is worked out at most once per object, and only if it has a raycast
                // target.
                local = n.m.Inverse().Apply(device);
                inverted = true;
            }
            if (g->ContainsLocal(local)) hits.push_back(g);
        }
        if (o->children().empty()) return;
        const Rect rect = o->transform()->rect();
        if (HasMask(o)) {
            const DeviceRect r = BoundsOf(n.m, rect);
            n.clip = n.hasClip ? n.clip.Intersect(r) : r;
            n.hasClip = true;
        }
        for (auto& child : o->children()) {
            Node cn = n;
            cn.m = n.m * child->transform()->LocalToParent(rect);
            Visit(child.get(), cn);
        }
    }
};

Affine2 CanvasToDevice(const Canvas* canvas) {
    // Applied right to left: canvas local to world, world to screen, screen to device.
    return DeviceFromScreen() * canvas->worldToScreen() * canvas->transform()->localToWorld();
}

}  // namespace

void UiWalk::BuildDrawList(DrawList& list) {
    list.Clear({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    Drawer drawer{list};
    for (Canvas* canvas : Canvas::RootCanvases()) {
        Node n;
        n.m = CanvasToDevice(canvas);
        drawer.Visit(canvas->gameObject(), n);
    }
}

std::vector<Graphic*> UiWalk::RaycastAll(Vector2 screenPoint) {
    std::vector<Graphic*> hits;
    Caster caster{DeviceFromScreen().Apply(screenPoint), hits};
    for (Canvas* canvas : Canvas::RootCanvases()) {
        Node n;
        n.m = CanvasToDevice(canvas);
        caster.Visit(canvas->gameObject(), n);
    }
    // Hits were gathered in drawing order, where later graphics cover earlier ones; reversing puts
    // the topmost first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace engine
