/*
 * Pairs each scene's name with its build function for the scene manager. RegisterAll has to run
 * before a scene is loaded by name.
 */
#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/HomeScene.h"
#include "scenes/HomeTabs.h"
#include "scenes/MainMenuScene.h"
#include "scenes/QuizScene.h"
#include "scenes/StartScene.h"

namespace scenes {

void SceneRegistry::RegisterAll() {
    engine::SceneManager::Register(StartScene::kName, StartScene::Build);
    engine::SceneManager::Register(MainMenuScene::kName, MainMenuScene::Build);
    engine::SceneManager::Register(HomeScene::kName, HomeScene::Build);
    // Set with the registrations, so that the hook is filled before Home is built.
    HomeScene::BuildTabs = HomeTabs::Build;
    engine::SceneManager::Register(QuizScene::kName, QuizScene::Build);
}

}  // namespace scenes
