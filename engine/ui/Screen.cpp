/*
 * Keeps the display's values in one process-wide state and raises a shared event once a setter has
 * stored new ones. State and event are created on first use, and each registers a reset callback
 * that restores the defaults or drops the listeners.
 */
#include "engine/ui/Screen.h"

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct State {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};
    // Once set, SetSize leaves safeArea alone until a reset.
    bool customSafeArea = false;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};
State& S() {
    static State state;
    // A static initialiser runs once, so repeated calls register a single callback.
    static bool registered = ProcessState::OnReset([] { S() = State{}; });
    (void)registered;
    return state;
}
Event<>& Changed() {
    static Event<> event;
    static bool registered = ProcessState::OnReset([] { Changed().Clear(); });
    (void)registered;
    return event;
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
Rect Screen::safeArea() {
    return S().safeArea;
}
ScreenOrientation Screen::orientation() {
    return S().orientation;
}
float Screen::dpi() {
    return 160;
}

void Screen::SetSize(int width, int height) {
    State& s = S();
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    if (!s.customSafeArea) s.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    Changed().Raise();
}

// Unlike the other setters, this raises the event even when the value is the same.
void Screen::SetSafeArea(Rect area) {
    S().safeArea = area;
    S().customSafeArea = true;
    Changed().Raise();
}

void Screen::SetOrientation(ScreenOrientation o) {
    if (S().orientation == o) return;
    S().orientation = o;
    Changed().Raise();
}

Event<>& Screen::changed() {
    return Changed();
}

}  // namespace engine
