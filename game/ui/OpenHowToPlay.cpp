/*
 * Opens the help window once automatically, with the preference as the lasting record. A request
 * made before Start is only remembered, and Start then replays it.
 */
#include "game/ui/OpenHowToPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/PrefsKeys.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void OpenHowToPlay::Start() {
    started_ = true;
    if (openPending_) OpenOnStart();
}

void OpenHowToPlay::OpenOnStart() {
    if (prefs::Get(prefs::kHowsToPlay) != 0) return;
    // Returning before the preference is written matters: the replay reads it again and would open
    // nothing if it were already 1.
    if (!started_) {
        openPending_ = true;
        return;
    }
    OpenWindows();
    prefs::Set(prefs::kHowsToPlay, 1);
}

void OpenHowToPlay::OpenWindows() {
    if (auto* context = Singleton::Instance(); context && context->UIManager())
        context->UIManager()->SetPopUp(PopUpType::Info, true, 0.1f);
    if (!howToPlayText) return;
    howToPlayText->SetActive(true);
    auto* t = howToPlayText->transform();
    auto p = t->localPosition();
    p.z += 2;
    t->SetLocalPosition(p);
}

}  // namespace game
