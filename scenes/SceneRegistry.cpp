#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/HomeScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/StartScene.h"

namespace scenes {

void SceneRegistry::RegisterAll() {
    engine::SceneManager::Register(StartScene::kName, StartScene::Build);
    engine::SceneManager::Register(MainMenuScene::kName, MainMenuScene::Build);
    engine::SceneManager::Register(HomeScene::kName, HomeScene::Build);
}

}  // namespace scenes
