#pragma once
// The Loading screen (ScreenType::Loading): a shade over the whole canvas with a turning, pulsing
// badge, "Cargando…" and a bar that follows the screen manager's loading progress. It opens when the
// manager asks for it (the one-frame scene change of the sign-in, a background scene load) and
// holds the background load itself (LoadingScreen).
#include <string>

#include "engine/core/GameObject.h"

namespace game {
class LoadingScreen;
class UIScreen;
}  // namespace game

namespace scenes {

class LoadingOverlay {
  public:
    game::UIScreen* screen = nullptr;
    game::LoadingScreen* loading = nullptr;

    // Built closed; build it last on the canvas so that it covers everything.
    static LoadingOverlay Build(engine::GameObject* canvas);
    // Opens the screen at once and loads the scene in the background behind it.
    void LoadInBackground(const std::string& sceneName) const;
};

}  // namespace scenes
