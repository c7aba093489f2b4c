/*
 * Passes scene changes to the engine's SceneManager, either directly or from the coroutine that
 * LoadWhenCompleted starts.
 */
#include "game/core/SceneChangerManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"

namespace game {

void SceneChangerManager::ChangeScene(const std::string& sceneName) {
    engine::SceneManager::LoadScene(sceneName);
}

void SceneChangerManager::Exit() {
    engine::Application::Quit();
}

void SceneChangerManager::LoadWhenCompleted(const std::string& sceneName) {
    StartCoroutine(WaitUntilServerLoad(sceneName));
}

// sceneName is taken by value because the coroutine suspends and may outlive the caller's string.
engine::Task SceneChangerManager::WaitUntilServerLoad(std::string sceneName) {
    if (loading) loading->SetActive(true);
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetScreen(ScreenType::Loading, true, 0);
    co_await engine::NextFrame{};
    // Fetched again because the context or its UIManager may have changed during the awaited
    // frame.
    context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetScreen(ScreenType::Loading, false, 0);
    engine::SceneManager::LoadScene(sceneName);
    if (loading) loading->SetActive(false);
}

}  // namespace game
