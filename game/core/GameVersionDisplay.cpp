/*
 * Looks for a Text on its own object only when versionText is unset; with neither, it does
 * nothing.
 */
#include "game/core/GameVersionDisplay.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void GameVersionDisplay::Awake() {
    if (!versionText) versionText = gameObject()->GetComponent<engine::Text>();
    if (versionText) versionText->SetText("v. " + engine::Application::version());
}

}  // namespace game
