/*
 * Keeps one process-wide flag and rectangle that Simulate writes and the getters read, created on
 * first use.
 */
#include "engine/ui/TouchScreenKeyboard.h"

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct State {
    bool visible = false;
    Rect area;
};
State& S() {
    static State state;
    // Runs once, on the first call; the callback then restores the hidden default at each process
    // reset.
    static bool registered = ProcessState::OnReset([] { S() = State{}; });
    (void)registered;
    return state;
}
}  // namespace

bool TouchScreenKeyboard::visible() {
    return S().visible;
}
Rect TouchScreenKeyboard::area() {
    return S().visible ? S().area : Rect{};
}
bool TouchScreenKeyboard::isSupported() {
    return false;
}

void TouchScreenKeyboard::Simulate(bool visible, Rect area) {
    S().visible = visible;
    S().area = visible ? area : Rect{};
}

}  // namespace engine
