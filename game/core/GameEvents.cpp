/*
 * Registers, during static initialisation, a reset action that empties the four notifications'
 * handler lists through their sinks.
 */
#include "game/core/GameEvents.h"

#include "engine/core/ProcessState.h"

namespace game {
namespace {
const bool kReset = engine::ProcessState::OnReset([] {
    GameEvents::OnLoadBackend.Clear();
    GameEvents::OnRefreshUserData.Clear();
    GameEvents::OnRefreshTitleData.Clear();
    GameEvents::OnRefreshUI.Clear();
});
}  // namespace
}  // namespace game
