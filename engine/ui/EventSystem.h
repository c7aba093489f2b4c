#pragma once
// Turns the frame's input into UI events: down, up, click (down and up on the same control),
// drag begin / drag / drag end (after the pointer moves past dragThreshold pixels), scroll,
// selection and text. Each event goes to the nearest object, from the topmost hit graphic up
// through its ancestors, with an active component handling it. Hit tests see only raycast
// targets under enabled canvases, inside their masks and under fade groups that block input
// (UiWalk). Whether a control may act (CanvasGroup.interactable) is the control's own check, but a
// click also needs the press to have begun while the control could act.
// A drag that begins on another object than the press cancels the click (a button in a scroll
// view). Down and up reach every active down handler on the object that takes the press, in
// component order (a button and its press sound side by side). Runs once per frame in the
// engine's beginFrame step, installed by the first Canvas.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Component;
class GameObject;
class Graphic;

class EventSystem {
  public:
    static EventSystem& current();

    float dragThreshold = 10;  // pixels

    // Processes the queued input now (normally the engine's beginFrame step does it).
    void Process();
    // The topmost hit graphic's object under a screen point (pixels, y up); nullptr when none.
    [[nodiscard]] GameObject* RaycastTop(Vector2 screenPoint) const;
    [[nodiscard]] std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;

    [[nodiscard]] GameObject* currentSelectedGameObject() const;
    // Deselects the current selection (OnDeselect) and selects the object's select handler.
    void SetSelectedGameObject(GameObject* object);
    [[nodiscard]] bool IsPointerOverGameObject() const;
    [[nodiscard]] bool isDragging() const { return dragging_; }

    // The nearest object at or above `object` with an active component of handler type H.
    template <class H>
    [[nodiscard]] static H* FindHandler(GameObject* object);

    void Reset();  // drops the pointer and selection state (process reset)

  private:
    // A component that received an event, with its lifetime token: destruction between events
    // must not leave a dangling target.
    struct Target {
        Component* component = nullptr;
        std::weak_ptr<void> alive;
        [[nodiscard]] Component* get() const { return alive.expired() ? nullptr : component; }
        void Set(Component* c);
    };
    template <class H>
    [[nodiscard]] static H* As(const Target& t) {
        return dynamic_cast<H*>(t.get());
    }
    void PointerDown(Vector2 p);
    void PointerMove(Vector2 p);
    void PointerUp(Vector2 p);
    void ScrollAt(Vector2 p, Vector2 delta);
    void TextInput(const char* utf8);
    void Key(KeyCode key, bool shift);

    PointerEventData pointer_;
    bool pressed_ = false;
    bool dragging_ = false;
    [[nodiscard]] GameObject* PressObject() const;
    void SendUp();

    std::vector<Target> press_;  // down / up handlers, all on one object
    Target click_;               // click handler found at the press
    Target drag_;                // drag handler found at the press
    Target selected_;            // select handler
};

}  // namespace engine

#include "engine/ui/EventSystemHandlers.inl"
