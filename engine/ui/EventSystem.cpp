/*
 * Drains the frame's queued input and turns it into calls on handler components. A press looks up
 * the down, click and drag handlers once and remembers them; later moves and the release work on
 * those remembered targets, not on whatever lies under the pointer by then. A move past the
 * threshold turns the press into a drag, which may cancel the pending up and click. Targets carry
 * a lifetime token, so a component destroyed by an earlier callback reads as null at the next use.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {
// Handler interfaces are not derived from Component, so this casts across to the other base of the
// same object. Null stays null.
template <class H>
Component* AsComponent(H* h) {
    return dynamic_cast<Component*>(h);
}
GameObject* ObjectOf(Component* c) {
    return c ? c->gameObject() : nullptr;
}
}  // namespace

void EventSystem::Target::Set(Component* c) {
    component = c;
    // An empty weak_ptr counts as expired, so a cleared target's get() gives null.
    alive = c ? c->lifetimeToken() : std::weak_ptr<void>();
}

EventSystem& EventSystem::current() {
    static EventSystem system;
    // The static initialiser registers the reset callback once, on first use.
    static bool registered = ProcessState::OnReset([] { system.Reset(); });
    (void)registered;
    return system;
}

void EventSystem::Reset() {
    pointer_ = {};
    pressed_ = dragging_ = false;
    press_.clear();
    click_ = drag_ = selected_ = {};
    dragThreshold = 10;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return UiWalk::RaycastAll(screenPoint);
}

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) const {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

GameObject* EventSystem::currentSelectedGameObject() const {
    return ObjectOf(selected_.get());
}

bool EventSystem::IsPointerOverGameObject() const {
    return RaycastTop(pointer_.position) != nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // An object with no select handler at or above it gives null, so pressing plain background
    // clears the selection.
    ISelectHandler* next = object ? FindHandler<ISelectHandler>(object) : nullptr;
    Component* nextComponent = AsComponent(next);
    if (nextComponent == selected_.get()) return;
    if (auto* previous = As<ISelectHandler>(selected_)) {
        // Cleared before the callback, so a listener that changes the selection from OnDeselect
        // does not trigger a second OnDeselect on the same component.
        selected_ = {};
        previous->OnDeselect();
    }
    selected_.Set(nextComponent);
    if (next) next->OnSelect();
}

void EventSystem::Process() {
    for (const InputEvent& e : Input::BeginFrame()) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                PointerDown(e.position);
                break;
            case InputEvent::Kind::PointerMove:
                PointerMove(e.position);
                break;
            case InputEvent::Kind::PointerUp:
                PointerUp(e.position);
                break;
            case InputEvent::Kind::Scroll:
                // A scroll event carries its wheel delta in position, so the place comes from the
                // last known pointer position.
                ScrollAt(pointer_.position, e.position);
                break;
            case InputEvent::Kind::Text:
                TextInput(e.text.c_str());
                break;
            case InputEvent::Kind::Key:
                Key(e.key, e.shift);
                break;
        }
    }
}

void EventSystem::PointerDown(Vector2 p) {
    if (pressed_) PointerUp(pointer_.position);  // a lost release
    pointer_.delta = p - pointer_.position;
    pointer_.position = p;
    pointer_.pressPosition = p;
    pointer_.dragging = false;
    pointer_.clickCount = 0;
    pressed_ = true;
    dragging_ = false;
    GameObject* hit = RaycastTop(p);
    pointer_.pointerEnter = hit;

    // Each search climbs on its own and may end on a different object: for a button in a scroll
    // view, down and click can go to the button and drag to the view.
    IPointerDownHandler* down = hit ? FindHandler<IPointerDownHandler>(hit) : nullptr;
    IPointerClickHandler* click = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
    IDragHandler* drag = hit ? FindHandler<IDragHandler>(hit) : nullptr;
    press_.clear();
    if (GameObject* pressed = ObjectOf(AsComponent(down))) {
        for (auto& c : pressed->components()) {
            if (!c->isActiveAndEnabled() || c->destroyRequested() ||
                !dynamic_cast<IPointerDownHandler*>(c.get()))
                continue;
            press_.emplace_back().Set(c.get());
        }
    }
    // A click needs a press that began while its control could act: a tap that began on a screen
    // still fading in (or under a group that takes no input) never becomes its click later.
    Component* clickComponent = AsComponent(click);
    click_.Set(clickComponent && CanvasGroup::AllowsInteraction(clickComponent->gameObject()) ? clickComponent
                                                                                              : nullptr);
    drag_.Set(AsComponent(drag));

    // Selection moves before the down handlers run, so a focused text field finishes its edit
    // before the pressed control acts.
    SetSelectedGameObject(hit);
    pointer_.pointerPress = PressObject();
    // Iterates over a copy because a handler may reach code that clears press_. The copied tokens
    // still turn null when a handler destroys a later target.
    const auto handlers = press_;
    for (const Target& t : handlers)
        if (auto* d = As<IPointerDownHandler>(t)) d->OnPointerDown(pointer_);
}

GameObject* EventSystem::PressObject() const {
    for (const Target& t : press_)
        if (Component* c = t.get()) return c->gameObject();
    return nullptr;
}

void EventSystem::SendUp() {
    const auto handlers = press_;
    // Cleared before delivery, so a press cancelled by a drag gets no second up at the release.
    press_.clear();
    for (const Target& t : handlers)
        if (auto* up = As<IPointerUpHandler>(t)) up->OnPointerUp(pointer_);
}

void EventSystem::PointerMove(Vector2 p) {
    pointer_.delta = p - pointer_.position;
    pointer_.position = p;
    if (!pressed_) return;
    // Measured from the press, so small moves add up. A press at (100, 100) moved to (106, 108) is
    // exactly 10 away and starts a drag at the default threshold.
    if (!dragging_ && drag_.get() && (p - pointer_.pressPosition).magnitude() >= dragThreshold) {
        dragging_ = true;
        pointer_.dragging = true;
        pointer_.pointerDrag = ObjectOf(drag_.get());
        // Dragging something else than what was pressed (a list under a button) cancels the press.
        GameObject* dragged = ObjectOf(drag_.get());
        if (dragged != PressObject()) SendUp();
        if (dragged != ObjectOf(click_.get())) click_ = {};
        if (auto* begin = dynamic_cast<IBeginDragHandler*>(drag_.get())) begin->OnBeginDrag(pointer_);
    }
    // The drag target is looked up again because OnBeginDrag may have destroyed it. The move that
    // starts a drag also delivers its first OnDrag.
    if (dragging_)
        if (auto* d = As<IDragHandler>(drag_)) d->OnDrag(pointer_);
}

void EventSystem::PointerUp(Vector2 p) {
    if (!pressed_) return;
    // A release at a new position counts as a move first, so a jump past the threshold can still
    // start a drag and cancel the click. pressed_ must stay true until then, or PointerMove would
    // return early.
    if (p != pointer_.position) PointerMove(p);
    pressed_ = false;
    GameObject* hit = RaycastTop(p);
    pointer_.pointerEnter = hit;
    SendUp();
    // Read after SendUp, so a control destroyed by an up handler gets no click.
    if (Component* clickTarget = click_.get()) {
        IPointerClickHandler* releasedOn = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
        // Compares the handling components, not the hit objects: pressing a button's label and
        // releasing on its background is still a click.
        if (AsComponent(releasedOn) == clickTarget) {
            pointer_.clickCount = 1;
            pointer_.pointerPress = ObjectOf(clickTarget);
            releasedOn->OnPointerClick(pointer_);
        }
    }
    if (dragging_)
        if (auto* end = dynamic_cast<IEndDragHandler*>(drag_.get())) end->OnEndDrag(pointer_);
    dragging_ = false;
    pointer_.dragging = false;
    pointer_.pointerPress = pointer_.pointerDrag = nullptr;
    click_ = drag_ = {};
}

void EventSystem::ScrollAt(Vector2 p, Vector2 delta) {
    GameObject* hit = RaycastTop(p);
    if (!hit) return;
    if (auto* s = FindHandler<IScrollHandler>(hit)) {
        pointer_.scrollDelta = delta;
        s->OnScroll(pointer_);
        pointer_.scrollDelta = {};
    }
}

void EventSystem::TextInput(const char* utf8) {
    Component* c = selected_.get();
    // A component can stay selected after it is disabled, so its state is checked for each event.
    if (auto* t = dynamic_cast<ITextInputHandler*>(c); t && c->isActiveAndEnabled()) t->OnTextInput(utf8);
}

void EventSystem::Key(KeyCode key, bool shift) {
    Component* c = selected_.get();
    if (auto* t = dynamic_cast<ITextInputHandler*>(c); t && c->isActiveAndEnabled()) t->OnKey(key, shift);
}

}  // namespace engine
