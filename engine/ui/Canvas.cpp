/*
 * Keeps the list of canvases, fits the root ones to the screen and lays out their trees. Awake
 * registers a canvas and installs the engine hooks: input is processed at frame start and
 * UpdateAll runs at the render step. ForceUpdateAll goes through RootCanvases in drawing order and
 * calls ApplyScreen before LayoutTree, so that layout starts from the current screen size. The
 * registry is shared by all canvases and starts afresh on a process reset.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {
struct Registry {
    std::vector<Canvas*> canvases;
    uint64_t nextOrder = 1;
    int64_t lastUpdateFrame = -1;
    bool hooksInstalled = false;
    ScopedConnection beginFrame, render;
};
Registry& R() {
    static Registry registry;
    static bool registered = ProcessState::OnReset([] {
        // The engine's reset has already dropped its hook lists; forget our connections.
        R().beginFrame = {};
        R().render = {};
        R() = Registry{};
    });
    (void)registered;
    return registry;
}

void InstallFrameHooks() {
    Registry& r = R();
    // A reset replaces the registry and so clears this flag, which lets the next canvas to wake
    // connect again.
    if (r.hooksInstalled) return;
    r.hooksInstalled = true;
    r.beginFrame = Engine::Get().beginFrame.Connect([] { EventSystem::current().Process(); });
    r.render = Engine::Get().render.Connect([] { Canvas::UpdateAll(); });
}

void LayoutTree(GameObject* o) {
    if (!o->activeInHierarchy()) return;
    // Fitters go first so that a group on the same object finds the fitted size; children come
    // last, after this object's own layout is done.
    for (auto& c : o->components()) {
        if ((c->roles() & UiRole::kContentSizeFitter) && c->isActiveAndEnabled())
            static_cast<ContentSizeFitter*>(c.get())->SetLayout();
    }
    for (auto& c : o->components()) {
        if ((c->roles() & UiRole::kLayoutGroup) && c->isActiveAndEnabled())
            static_cast<LayoutGroup*>(c.get())->SetLayout();
    }
    for (auto& child : o->children()) LayoutTree(child.get());
}
}  // namespace

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject()->parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The walk does not stop at the first canvas it meets; the last hit is the topmost.
    for (GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

Affine2 Canvas::worldToScreen() const {
    const Canvas* root = rootCanvas();
    const float s = root->scaleFactor_;
    // On a 1080 x 1920 screen with scale 2, the root's local point (100, 0) lands on pixel (540 +
    // 200, 960) = (740, 960).
    const Affine2 toScreen{s, 0, 0, s, Screen::width() / 2.0f, Screen::height() / 2.0f};
    return toScreen * root->transform()->localToWorld().Inverse();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : R().canvases)
        if (c->isActiveAndEnabled() && !c->destroyRequested() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Canvases created first, second and third with sorting orders 0, 0 and -1 come out as
        // third, first, second.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
    });
    return out;
}

void Canvas::UpdateAll() {
    // Between frames this guard does not apply, and every call runs the layout.
    if (Engine::Get().inFrame() && R().lastUpdateFrame == Time::frameCount()) return;
    ForceUpdateAll();
}

void Canvas::ForceUpdateAll() {
    // Forced runs are stamped too, so after one inside a frame UpdateAll does nothing for the rest
    // of that frame.
    R().lastUpdateFrame = Time::frameCount();
    for (Canvas* c : RootCanvases()) {
        c->ApplyScreen();
        LayoutTree(c->gameObject());
    }
}

void Canvas::ApplyScreen() {
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const auto* scaler = gameObject()->GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
    // The size below is divided by this factor, so 0 or less falls back to 1.
    if (scaleFactor_ <= 0) scaleFactor_ = 1;
    Transform* t = transform();
    t->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t->SetPivot({0.5f, 0.5f});
    t->SetAnchoredPosition({0, 0});
    // A screen of 1080 x 1920 pixels at scale 2 becomes 540 x 960 layout units.
    t->SetSizeDelta(screen / scaleFactor_);
}

void Canvas::Awake() {
    InstallFrameHooks();
    order_ = R().nextOrder++;
    R().canvases.push_back(this);
    // Sized at once, so that code running before the first UI update already finds a rectangle
    // that fits the screen.
    if (isRootCanvas()) ApplyScreen();
}

void Canvas::OnDestroy() {
    auto& list = R().canvases;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace engine
