/*
 * Collects input events in a queue and, once per frame, folds them into the state that the polling
 * functions read. Queueing alone changes nothing a caller can poll: BeginFrame takes the queue,
 * updates mouse, button, wheel and touch state, and returns the same events for dispatch. All of
 * it lives in one static State, put back to its defaults on a process reset.
 */
#include "engine/ui/Input.h"

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct State {
    std::vector<InputEvent> queue;
    Vector2 mouse;
    bool held = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    Vector2 frameStart;  // pointer position when the frame began
    Vector2 scroll;
    Touch touch;
    bool touchActive = false;
};
State& S() {
    static State state;
    static bool registered = ProcessState::OnReset([] { S() = State{}; });
    (void)registered;
    return state;
}
void Queue(InputEvent e) {
    S().queue.push_back(std::move(e));
}
}  // namespace

void Input::PointerDown(Vector2 screen) {
    Queue({InputEvent::Kind::PointerDown, screen, {}, KeyCode::None, false});
}
void Input::PointerMove(Vector2 screen) {
    Queue({InputEvent::Kind::PointerMove, screen, {}, KeyCode::None, false});
}
void Input::PointerUp(Vector2 screen) {
    Queue({InputEvent::Kind::PointerUp, screen, {}, KeyCode::None, false});
}
void Input::Scroll(Vector2 delta) {
    Queue({InputEvent::Kind::Scroll, delta, {}, KeyCode::None, false});
}
void Input::TypeText(std::string utf8) {
    Queue({InputEvent::Kind::Text, {}, std::move(utf8), KeyCode::None, false});
}
void Input::PressKey(KeyCode key, bool shift) {
    Queue({InputEvent::Kind::Key, {}, {}, key, shift});
}

Vector2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int button) {
    // Only button 0 is tracked; others read as not pressed.
    return button == 0 && S().held;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().downThisFrame;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().upThisFrame;
}
int Input::touchCount() {
    return S().touchActive ? 1 : 0;
}
Touch Input::GetTouch(int index) {
    return index == 0 && S().touchActive ? S().touch : Touch{};
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}
bool Input::hasPending() {
    return !S().queue.empty();
}

std::vector<InputEvent> Input::BeginFrame() {
    State& s = S();
    std::vector<InputEvent> events;
    // Swapping empties the queue first, so events queued while these are being handled wait for
    // the next frame.
    events.swap(s.queue);
    // The previous frame's state is read before the loop changes it; the touch phase below depends
    // on it.
    const bool wasHeld = s.held;
    const bool hadTouch = s.touchActive && s.touch.phase != TouchPhase::Ended;
    s.downThisFrame = s.upThisFrame = false;
    s.scroll = {};
    s.frameStart = s.mouse;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                s.mouse = e.position;
                s.frameStart = e.position;  // a touch begins where it is pressed
                s.held = true;
                s.downThisFrame = true;
                break;
            case InputEvent::Kind::PointerMove:
                s.mouse = e.position;
                break;
            case InputEvent::Kind::PointerUp:
                s.mouse = e.position;
                s.held = false;
                // A press and release within one frame leave both the down and up flags set and
                // held false.
                s.upThisFrame = true;
                break;
            case InputEvent::Kind::Scroll:
                // Several wheel events in a frame add up.
                s.scroll += e.position;
                break;
            default:
                break;
        }
    }
    // The desktop's single touch follows the left button.
    if (s.downThisFrame || s.held || s.upThisFrame) {
        s.touchActive = true;
        s.touch.fingerId = 0;
        s.touch.position = s.mouse;
        // A fresh press reports no movement, even when moves follow it in the same frame.
        // Otherwise a pointer going from (10, 10) to (14, 10) gives (4, 0).
        s.touch.deltaPosition = (s.downThisFrame && !wasHeld) ? Vector2{} : s.mouse - s.frameStart;
        // Tested before the release, so a tap that starts and ends within one frame reads as
        // Began.
        if (s.downThisFrame && (!hadTouch || !wasHeld))
            s.touch.phase = TouchPhase::Began;
        else if (!s.held)
            s.touch.phase = TouchPhase::Ended;
        else
            s.touch.phase = s.touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    } else {
        // The touch stays for the frame of its release and disappears in the next one.
        s.touchActive = false;
    }
    return events;
}

}  // namespace engine
