/*
 * Starts one coroutine per call, so each wait keeps its own time and shares only the two event
 * lists.
 */
#include "game/widgets/WaitEvent.h"

#include "engine/core/Task.h"

namespace game {
namespace {
engine::Task Wait(WaitEvent* self, float time) {
    self->beforeTimer.Invoke();
    co_await engine::WaitForSeconds{time};
    self->afterTimer.Invoke();
}
}  // namespace

void WaitEvent::WaitFor(float time) {
    StartCoroutine(Wait(this, time));
}

}  // namespace game
