/*
 * Keeps a bare pointer that owns nothing, so an object given to Set must outlive its use; null,
 * also after a process reset, selects the main game's settings.
 */
#include "game/quiz/CurrentSettings.h"

#include "engine/core/ProcessState.h"
#include "game/core/ChallengeInformation.h"

namespace game {
namespace {
ChallengeInformation* current = nullptr;
const bool kReset = engine::ProcessState::OnReset([] { current = nullptr; });
}  // namespace

ChallengeInformation* CurrentSettings::Get() {
    return current ? current : &ChallengeInformation::Trivolta();
}
void CurrentSettings::Set(ChallengeInformation* settings) {
    current = settings;
}

}  // namespace game
