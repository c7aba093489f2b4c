#include "game/signin/LogInAsGuest.h"

#include <memory>

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "game/core/SceneChangerManager.h"
#include "game/save/PlayerInfoManager.h"
#include "game/save/SaveInDatabase.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace game {

void LogInAsGuest::PlayAsGuest() {
    auto* auth = services::Services::Get().identityProvider;
    if (!auth) {
        engine::Log::Error("Guest sign-in: no identity provider");
        return;
    }
    if (auth->SignedInUser()) {
        SaveAsGuest();
        if (sceneMan && !sceneName.empty()) sceneMan->LoadWhenCompleted(sceneName);
        return;
    }
    // A second request while one runs would make a second guest, and the first one's save lost.
    if (signingIn_) return;
    signingIn_ = true;
    // Completions come on the main thread (services' contract), so the save is written right here:
    // carried over to a later frame, it would be dropped with this scene when the gate leaves it.
    auth->SignInAsGuest(engine::Guard(this, [this](const services::IdentityResult& result) {
        signingIn_ = false;
        switch (result.outcome) {
            case services::IdentityOutcome::Cancelled:
                engine::Log::Error("SignInAsGuest was cancelled.");
                break;
            case services::IdentityOutcome::Failed:
                engine::Log::Error("SignInAsGuest encountered an error: " + result.error.ToString());
                break;
            case services::IdentityOutcome::Succeeded:
                SaveAsGuest();
                break;
        }
    }));
}

void LogInAsGuest::SaveAsGuest() {
    auto* save = SaveInDatabase::Instance();
    save->Instantiate();
    // A holder with no record yet (a first start) gets a new one: the guest's save has to exist.
    PlayerRecord record = sceneMan ? sceneMan->SetPlayer() : nullptr;
    if (!record) record = std::make_shared<PlayerInfoManager>();
    save->SavePlayer(record, "Guest");
}

}  // namespace game
