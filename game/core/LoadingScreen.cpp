#include "game/core/LoadingScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void LoadingScreen::OnEnable() {
    for (auto* object : turnOffObjects)
        if (object) object->SetActive(false);
}

void LoadingScreen::TurnObjectsOn() {
    for (auto* object : turnOffObjects)
        if (object) object->SetActive(true);
}

void LoadingScreen::StartLevel(const std::string& levelToLoad) {
    StartCoroutine(LoadAsynchronously(levelToLoad));
}

engine::Task LoadingScreen::LoadAsynchronously(std::string levelToLoad) {
    // The engine has no collector to run; the background load is what remains of that step.
    auto operation = engine::SceneManager::LoadSceneAsync(levelToLoad);
    // The loading bar follows the load through the manager's progress notification.
    while (operation && operation->progress() < 1.0f) {
        if (Singleton* context = Singleton::Instance(); context && context->UIManager())
            context->UIManager()->Loading(operation->progress());
        co_await engine::EndOfFrame{};
    }
}

}  // namespace game
