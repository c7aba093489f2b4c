/*
 * Sets the frame pacing, keeps the first instance across scene loads and looks up its services
 * among its children. A later copy destroys its own object before it can replace the shared
 * pointer.
 */
#include "game/core/Singleton.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "game/core/ImageDownloader.h"
#include "game/core/TitleData.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"

namespace game {
namespace {
const bool kReset = engine::ProcessState::OnReset([] { Singleton::ResetInstance(); });
}  // namespace

void Singleton::Awake() {
    engine::QualitySettings::vSyncCount = 0;
    engine::Application::SetTargetFrameRate(60);
    if (instance_ && instance_ != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    instance_ = this;
    uiManager_ = gameObject()->GetComponentInChildren<game::UIManager>(true);
    imageManager_ = gameObject()->GetComponentInChildren<ImageDownloader>(true);
    dataUser_ = gameObject()->GetComponentInChildren<UserData>(true);
    dataTitle_ = gameObject()->GetComponentInChildren<TitleData>(true);
}

// A duplicate ends here too, while instance_ still names the first object; the comparison keeps
// that pointer intact.
void Singleton::OnDestroy() {
    // Only a reset of the whole process takes the live context down.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
