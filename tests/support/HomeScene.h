#pragma once
// The start of a screen test on Home: the game's context built as the start scene builds it, a
// returning player "Ana" known to it, and Home loaded. The caller runs the frames it needs.
#include "engine/core/SceneManager.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
#include "scenes/StartScene.h"
#include "support/World.h"

namespace test {

inline void LoadHomeOfAna(World& world) {
    world.Load([](engine::Scene&) { scenes::StartScene::BuildContext(); }, "Boot");
    game::Singleton::Instance()->DataUser()->Data =
        services::AccountInfo{"player-1", "Ana", "icono-trivo-04"};
    engine::SceneManager::LoadScene("Home");
}

}  // namespace test
