/*
 * Runs one save check at a time: Trigger starts a coroutine that polls SaveExist once a frame and
 * records the answer.
 */
#include "game/save/LoadSaveInfo.h"

#include "engine/log/Log.h"
#include "game/save/SaveInDatabase.h"

namespace game {

void LoadSaveInfo::Trigger() {
    if (running_ || !_playerSaveManager) return;
    running_ = true;
    StartCoroutine(Check());
}

engine::Task LoadSaveInfo::Check() {
    auto exists = _playerSaveManager->SaveExist();
    while (!exists.ready()) co_await engine::NextFrame{};
    // A failed read leaves the earlier answer in place.
    if (exists.value().ok())
        lastAnswer_ = *exists.value().value;
    else
        engine::Log::Error("Save check failed: " + exists.value().error.ToString());
    running_ = false;
}

}  // namespace game
