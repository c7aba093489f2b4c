/*
 * Builds the screen for a failed connection: a card with a message, a retry button and an exit
 * button, under a closed loading overlay. Retry opens the overlay and loads the start scene behind
 * it; exit goes through the SceneChangerManager created here.
 */
#include "scenes/MainMenuScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/LoadingScreen.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneChangerManager.h"
#include "scenes/LoadingOverlay.h"
#include "scenes/SceneKit.h"
#include "scenes/StartScene.h"

namespace scenes {

void MainMenuScene::Build(engine::Scene&) {
    auto* sceneMan = engine::GameObject::Create("SceneChanger")->AddComponent<game::SceneChangerManager>();
    auto* canvas = SceneKit::Canvas("Canvas");
    SceneKit::Background(canvas);
    auto* card = SceneKit::Panel("Tarjeta", canvas, {0, 0}, {920, 1000}, Palette::kWhite, 48)->gameObject();
    auto* icon = SceneKit::Panel("Icono", card, {0, 330}, {220, 220}, Palette::kMagenta, 110);
    SceneKit::Label("Signo", icon->gameObject(), {0, 0}, {220, 220}, "!", 150, Palette::kWhite, true);
    SceneKit::Label("Titulo", card, {0, 130}, {840, 120}, "No pudimos conectarnos", 68, Palette::kInk, true);
    // The text is chosen once, while the scene is built: either stored flag being 1 is enough for
    // the sentence about kept progress.
    SceneKit::Label(
        "Mensaje", card, {0, -60}, {820, 220},
        // Only a player who has been in the game before has progress to keep.
        game::prefs::Get(game::prefs::kLoggedIn) == 1 || game::prefs::Get(game::prefs::kTutorialSeen) == 1
            ? "Revisá tu conexión a internet y volvé a intentarlo. Tu progreso está a salvo."
            : "Revisá tu conexión a internet y volvé a intentarlo.",
        44, Palette::kInk);
    auto* retry = SceneKit::Button("Reintentar (Button)", card, {0, -250}, {640, 150}, "Reintentar");
    auto* exit = SceneKit::Button("Salir (Button)", card, {0, -410}, {400, 120}, "Salir",
                                  Palette::kInk.WithAlpha(0.12f), Palette::kInk);
    exit->onClick.AddPersistent<&game::SceneChangerManager::Exit>(sceneMan);
    // Built after the card so that it covers it.
    const LoadingOverlay overlay = LoadingOverlay::Build(canvas);
    // Handed over before any press of retry, so the card is already listed when the load begins.
    overlay.loading->turnOffObjects = {card};
    // Captures the overlay by value because the local one ends with Build.
    retry->onClick.AddPersistent([overlay] { overlay.LoadInBackground(StartScene::kName); });
}

}  // namespace scenes
