#pragma once
// What a pointer event tells its handler. Positions are screen pixels, y up from the bottom-left.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;  // movement since the previous event of this pointer
    Vector2 pressPosition;
    Vector2 scrollDelta;                 // wheel: y > 0 scrolls up
    GameObject* pointerEnter = nullptr;  // object under the pointer
    GameObject* pointerPress = nullptr;  // object that received the down
    GameObject* pointerDrag = nullptr;   // object that received the drag begin
    bool dragging = false;
    int clickCount = 0;
};

// Handlers, implemented by components next to Component. The event system sends an event to the
// nearest object, from the hit one up through its ancestors, that has a component handling it.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// Selection (keyboard focus): a click selects the nearest selectable handler, deselecting the
// previous one.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
// Text and keys go to the selected object.
enum class KeyCode { None, Backspace, Delete, Return, Escape, Left, Right, Home, End, Tab };
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const char* utf8) = 0;
    virtual void OnKey(KeyCode key, bool shift) = 0;
};

}  // namespace engine
