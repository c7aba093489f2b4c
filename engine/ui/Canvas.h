#pragma once
// A drawing surface for the UI below it. A root canvas (no canvas above it) covers the screen:
// each UI update sizes its rectangle to the screen divided by the scale factor (from a
// CanvasScaler on the same object, or 1). Its local space is the UI's layout space: layout units,
// y up, origin at the screen's centre. A nested canvas only groups; disabling any canvas
// component hides its subtree and takes it out of hit tests.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRole.h"

namespace engine {

class Canvas : public Component {
  public:
    Canvas() { AddRole(UiRole::kCanvas); }
    int sortingOrder = 0;  // higher draws later (on top); ties keep creation order

    // Pixels per layout unit, as of the last UI update.
    [[nodiscard]] float scaleFactor() const { return rootCanvas()->scaleFactor_; }
    [[nodiscard]] bool isRootCanvas() const;
    // The topmost canvas at or above this one.
    [[nodiscard]] Canvas* rootCanvas() const;

    // Maps the world space of the transforms (the space of the topmost ancestor) to screen pixels
    // (y up, origin at the bottom-left), through the root canvas.
    [[nodiscard]] Affine2 worldToScreen() const;
    [[nodiscard]] Affine2 screenToWorld() const { return worldToScreen().Inverse(); }

    // Active, enabled root canvases in drawing order (sorting order, then creation order).
    [[nodiscard]] static std::vector<Canvas*> RootCanvases();
    // Sizes the root canvases to the screen and runs the layout of every canvas (fitters and
    // layout groups, parents before children). Runs at most once per frame: it is hooked to the
    // engine's render step, before any renderer draws. ForceUpdateAll runs it again at once (for
    // tests and tools between frames).
    static void UpdateAll();
    static void ForceUpdateAll();

    void Awake() override;
    void OnDestroy() override;

  private:
    void ApplyScreen();
    float scaleFactor_ = 1;
    uint64_t order_ = 0;
};

}  // namespace engine
