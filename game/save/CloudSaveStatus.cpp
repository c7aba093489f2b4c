#include "game/save/CloudSaveStatus.h"

#include "engine/core/Clock.h"
#include "engine/ui/Text.h"
#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"

namespace game {

void CloudSaveStatus::Start() {
    // Only the registered manager: asking through Instance() would make a bare one.
    holder_ = SaveInDatabase::HasInstance() ? SaveInDatabase::Instance()->player : nullptr;
    if (holder_) {
        holder_->OnPlayerLoad.Add<&CloudSaveStatus::HandleRecord>(this);
        holderAlive_ = holder_->lifetimeToken();
        if (holder_->PlayerData()) since_ = engine::Clock::Now().Format("HH:mm:ss");
    }
    Show();
}

void CloudSaveStatus::OnDestroy() {
    // The holder lives across scenes, or goes first on a sign-out: leave its list only if it is there.
    if (holder_ && !holderAlive_.expired())
        holder_->OnPlayerLoad.Remove<&CloudSaveStatus::HandleRecord>(this);
    holder_ = nullptr;
}

void CloudSaveStatus::HandleRecord() {
    since_ = engine::Clock::Now().Format("HH:mm:ss");
    Show();
}

void CloudSaveStatus::Show() {
    if (!statusText) return;
    const bool saved = holder_ && !holderAlive_.expired() && holder_->PlayerData();
    statusText->SetText(saved ? kSavedPrefix + since_ : std::string(kNoSave));
}

}  // namespace game
