#pragma once
// Raw input of the frame: pointer presses and moves, wheel, typed text and keys, queued by the
// window back end (or by tests) and consumed by the EventSystem at the start of the next frame.
// Touches are made from the mouse on desktop: while the left button is held there is one touch
// whose deltaPosition is its movement during the last frame.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Scroll, Text, Key };
    Kind kind;
    Vector2 position;  // screen pixels, y up (pointer kinds); wheel delta (Scroll)
    std::string text;  // Text
    KeyCode key = KeyCode::None;
    bool shift = false;
};

class Input {
  public:
    // Queueing, from the window back end or tests.
    static void PointerDown(Vector2 screen);
    static void PointerMove(Vector2 screen);
    static void PointerUp(Vector2 screen);
    static void Scroll(Vector2 delta);
    static void TypeText(std::string utf8);
    static void PressKey(KeyCode key, bool shift = false);

    // State of the current frame.
    [[nodiscard]] static Vector2 mousePosition();
    [[nodiscard]] static bool GetMouseButton(int button = 0);
    [[nodiscard]] static bool GetMouseButtonDown(int button = 0);
    [[nodiscard]] static bool GetMouseButtonUp(int button = 0);
    [[nodiscard]] static int touchCount();
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static Vector2 mouseScrollDelta();

    // Called by the EventSystem once per frame: takes the queued events and updates the state.
    [[nodiscard]] static std::vector<InputEvent> BeginFrame();
    [[nodiscard]] static bool hasPending();
};

}  // namespace engine
