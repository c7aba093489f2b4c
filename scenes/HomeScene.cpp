/*
 * Builds the home screen on one canvas: tabs, header, pop-ups and, last, the tutorial. Later
 * children are drawn over earlier ones, so the order of the calls decides what covers what; the
 * header is the one piece moved to a set place. The update and how-to-play pop-ups follow one
 * pattern: a window is built, moved under an active holder that carries its components, then
 * switched off. Separate scene objects check the server, score an unfinished game and tie the
 * cloud save to the player, using the pointers and listeners set here.
 */
#include "scenes/HomeScene.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CheckForUpdate.h"
#include "game/core/CheckStatusServer.h"
#include "game/core/GameEvents.h"
#include "game/core/ServerStatusPopUp.h"
#include "game/quiz/UnfinishedGame.h"
#include "game/save/LoadSaveInfo.h"
#include "game/save/SaveInDatabase.h"
#include "game/save/SyncPlayerToSave.h"
#include "game/tickets/SetPlay.h"
#include "game/ui/ExecuteLevelStart.h"
#include "game/ui/OpenHowToPlay.h"
#include "game/ui/SafeArea.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIPopUp.h"
#include "scenes/AccountScreens.h"
#include "scenes/IdentityScreens.h"
#include "scenes/ProfilePopUp.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopUp.h"
#include "scenes/SoundKit.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace scenes {

using engine::GameObject;

namespace {

// Points at string literals, which live as long as the program, so the table can be constexpr and
// needs no copies.
struct TutorialPage {
    const char* title;
    const char* body;
};

// Pages of the first-time tutorial, in reading order.
constexpr TutorialPage kTutorialPages[] = {
    {"¡Bienvenido a Trivolta!",
     "Respondé preguntas de diez categorías, sumá puntos y competí con jugadores de todo el país."},
    {"Tus tickets",
     "Cada partida cuesta 5 tickets. Los tickets se recargan con cada reinicio y con las recompensas de "
     "los desafíos."},
    {"Rachas y tiempo",
     "Cada respuesta correcta suma puntos. Encadená aciertos y respondé rápido para ganar bonos de racha y "
     "de tiempo."},
    {"Desafíos y premios",
     "Los desafíos de las marcas tienen su propio ranking. ¡Los mejores ganan premios de verdad!"},
};

// Both callers pass the holder as `window`: the UIPopUp stays on an active object while the window
// it controls is hidden.
game::UIPopUp* PopUp(GameObject* window, engine::CanvasGroup* group, game::PopUpType type) {
    auto* popUp = window->AddComponent<game::UIPopUp>();
    popUp->popupType = type;
    popUp->screenObj = group;
    return popUp;
}

}  // namespace

void HomeScene::Build(engine::Scene&) {
    auto* canvas = SceneKit::Canvas("Canvas");
    SceneKit::Background(canvas);
    auto* content = SceneKit::Stretch("Contenido", canvas);
    // The tabs are optional: BuildTabs is a hook, and without one a plain title and greeting fill
    // the content.
    if (BuildTabs) {
        BuildTabs(content);
    } else {
        SceneKit::Label("Titulo", content, {0, 700}, {1000, 140}, "Trivolta", 110, Palette::kWhite, true);
        SceneKit::Label("Bienvenida", content, {0, 540}, {1000, 100}, "¡Listo para jugar!", 56,
                        Palette::kYellow, true);
    }
    // The header sits right above the tab content, so that it stays clickable over the tabs' strip
    // while every pop-up (the tabs' own ones included, which they put on the canvas) covers it.
    auto* header = SceneKit::Stretch("Cabecera", canvas);
    header->transform()->SetSiblingIndex(content->transform()->GetSiblingIndex() + 1);
    // Its buttons stay below a notch; its bottom is the screen's (scaleY off).
    header->AddComponent<game::SafeArea>()->scaleY = false;
    auto* help = SceneKit::Button("Ayuda (Button)", header, {420, 840}, {140, 140}, "?", Palette::kYellow,
                                  Palette::kInk);
    // Kept because the settings and profile pop-ups below both take it.
    auto* pressSounds = SoundKit::PressSounds(canvas);
    SoundKit::Music(canvas, "music-home.wav");
    auto* profileIcon = ProfilePopUp::HeaderIcon(header, 100, 840, 140);
    SettingsPopUp::GearButton(header, 260, 840, 140);

    // The update pop-up.
    engine::CanvasGroup* updateGroup = nullptr;
    auto* updateCard = SceneKit::Window("UpdateApp", canvas, {900, 800}, &updateGroup);
    auto* updateWindow = updateCard->transform()->parent()->gameObject();
    auto* updateHolder = SceneKit::Stretch("UpdateApp PopUp", canvas);
    PopUp(updateHolder, updateGroup, game::PopUpType::UpdateApp);
    updateWindow->transform()->SetParent(updateHolder->transform());
    // Sits on the holder, which stays active, since a component on the switched-off window would
    // not run until that opened.
    auto* check = updateHolder->AddComponent<game::CheckForUpdate>();
    check->title = SceneKit::Label("Titulo", updateCard, {0, 260}, {820, 120}, "¡Hay una versión nueva!", 64,
                                   Palette::kInk, true);
    check->description = SceneKit::Label("Descripcion", updateCard, {0, 40}, {820, 300},
                                         "Actualizá el juego para seguir jugando.", 44, Palette::kInk);
    check->button = SceneKit::Button("Actualizar (Button)", updateCard, {0, -270}, {600, 150}, "Actualizar");
    updateWindow->SetActive(false);

    // The server-off pop-up of the status gate.
    auto* statusPopUp = SceneKit::ServerOffPopUp(canvas);
    // A scene object of its own, so the status check does not depend on which parts of the canvas
    // are shown.
    GameObject::Create("CheckStatusServer")->AddComponent<game::CheckStatusServer>()->StatusPopUp =
        statusPopUp;

    // The how-to-play window.
    engine::CanvasGroup* infoGroup = nullptr;
    auto* infoCard = SceneKit::Window("Info", canvas, {940, 1300}, &infoGroup);
    auto* infoWindow = infoCard->transform()->parent()->gameObject();
    auto* infoHolder = SceneKit::Stretch("Info PopUp", canvas);
    PopUp(infoHolder, infoGroup, game::PopUpType::Info);
    infoWindow->transform()->SetParent(infoHolder->transform());
    SceneKit::Label("Titulo", infoCard, {0, 540}, {860, 120}, "¿Cómo se juega?", 68, Palette::kInk, true);
    auto* infoText = SceneKit::Label(
        "Texto", infoCard, {0, 20}, {840, 860},
        "Cada partida tiene preguntas con cuatro respuestas: una sola es correcta.\n\n"
        "Tenés unos segundos para cada pregunta. Cuanto antes respondas, más puntos de tiempo sumás.\n\n"
        "Cada acierto seguido aumenta tu racha. Un error la corta.\n\n"
        "Tus puntos van al ranking de la temporada.",
        40, Palette::kInk, false, engine::TextAnchor::UpperLeft);
    auto* closeInfo = SceneKit::Button("Cerrar (Button)", infoCard, {0, -540}, {560, 140}, "¡Entendido!");
    auto* howTo = infoHolder->AddComponent<game::OpenHowToPlay>();
    howTo->howToPlayText = infoText->gameObject();
    // The help button and the main game's entry, looked up below, share this one component, so
    // both open the same window.
    help->onClick.AddPersistent<&game::OpenHowToPlay::OpenWindows>(howTo);
    // The main game's entry opens it by itself the first time it shows.
    if (auto* play = content->GetComponentInChildren<game::SetPlay>(true)) play->howToPlay = howTo;
    closeInfo->onClick.AddPersistent(
        [infoHolder] { infoHolder->GetComponent<game::UIPopUp>()->CloseScreen(); });
    infoWindow->SetActive(false);

    // A game the app was closed in is scored now, as played so far, and the player is told.
    auto* unfinishedCard = SceneKit::Window("Partida Sin Terminar", canvas, {900, 700});
    auto* unfinishedWindow = unfinishedCard->transform()->parent()->gameObject();
    SceneKit::Label("Titulo", unfinishedCard, {0, 230}, {820, 110}, "Partida sin terminar", 62, Palette::kInk,
                    true);
    auto* unfinishedText =
        SceneKit::Label("Mensaje Partida", unfinishedCard, {0, 20}, {800, 260}, "", 44, Palette::kInk);
    auto* unfinishedOk =
        SceneKit::Button("Entendido Partida (Button)", unfinishedCard, {0, -240}, {520, 140}, "¡Entendido!");
    // This window has no UIPopUp, so it is opened and closed by switching the object itself.
    unfinishedOk->onClick.AddPersistent([unfinishedWindow] { unfinishedWindow->SetActive(false); });
    unfinishedWindow->SetActive(false);
    // The listener is added once the component exists, so `scored` has to be raised later than
    // AddComponent, or nobody would hear it. The window and its text must be built before this.
    auto* unfinished = GameObject::Create("UnfinishedGame")->AddComponent<game::UnfinishedGame>();
    unfinished->scored.AddPersistent([unfinishedWindow, unfinishedText](const std::string& message) {
        unfinishedText->SetText(message);
        unfinishedWindow->SetActive(true);
        // A received reward is shown on the next balance.
        game::GameEvents::RefreshUI();
    });

    // Has to stay ahead of SettingsPopUp::Build, because the account rows of the settings card
    // need this Build to have run on the same scene.
    AccountScreens::Build(canvas);
    IdentityScreens::Build(canvas);
    SettingsPopUp::Build(canvas, pressSounds);
    // Needs the icon and the sounds made earlier, so it cannot move above the header.
    ProfilePopUp::Build(canvas, profileIcon, pressSounds);

    // The cloud save opened by the sign-in gate: its holder tied to it while this scene runs, and
    // the save-exists check asked once the scene is up.
    if (game::SaveInDatabase::HasInstance()) {
        // The cloud save is optional: with no instance, neither the sync object nor the check is
        // created.
        auto* save = game::SaveInDatabase::Instance();
        auto* saveObject = GameObject::Create("PartidaNube");
        auto* sync = saveObject->AddComponent<game::SyncPlayerToSave>();
        sync->_playerSaveManager = save;
        sync->_player = save->player;
        auto* trigger = saveObject->AddComponent<game::LoadSaveInfo>();
        trigger->_playerSaveManager = save;
        // Only with someone signed in (an Android player may have nobody yet): there is no path to ask.
        saveObject->AddComponent<game::ExecuteLevelStart>()->onStart.AddPersistent([trigger] {
            auto* auth = services::Services::Get().identityProvider;
            // Looked up when the start event fires and not while the scene is being built, so a
            // sign-in completed in between counts. A missing identity provider is treated as
            // nobody signed in.
            if (auth && auth->SignedInUser()) trigger->Trigger();
        });
    }

    // The tutorial, over everything else.
    auto* tutorialRoot = SceneKit::Stretch("Tutorial", canvas);
    // The image covers the whole canvas and takes ray casts, so presses do not reach the buttons
    // below while the tutorial is up.
    tutorialRoot->AddComponent<engine::Image>()->color = Palette::kShade;
    auto* tutorial = tutorialRoot->AddComponent<game::TutorialManager>();
    int index = 0;
    // Taken from the table, so adding a page also updates the "1 de 4" texts and the choice of the
    // last page.
    const int count = static_cast<int>(std::size(kTutorialPages));
    for (const auto& page : kTutorialPages) {
        auto* panel = SceneKit::Panel("Panel " + std::to_string(index + 1), tutorialRoot, {0, 0}, {940, 1200},
                                      Palette::kWhite, 48)
                          ->gameObject();
        SceneKit::Label("Paso", panel, {0, 500}, {860, 80},
                        std::to_string(index + 1) + " de " + std::to_string(count), 40, Palette::kMagenta,
                        true);
        SceneKit::Label("Titulo", panel, {0, 380}, {860, 130}, page.title, 66, Palette::kInk, true);
        SceneKit::Label("Texto", panel, {0, 60}, {820, 460}, page.body, 46, Palette::kInk);
        const bool last = index == count - 1;
        // Named by a TutorialManager constant and given no click action here, like the two buttons
        // below, so the names have to stay in step with that class. The last page, index 3 of 4,
        // changes the caption and not the name.
        SceneKit::Button(game::TutorialManager::kNextButton, panel, {0, -330}, {620, 150},
                         last ? "¡A jugar!" : "Siguiente");
        // The first page has nothing to go back to, so its "Salir" is centred. On later pages the
        // pair spans -430 to -30 and 30 to 430, with a gap of 60 between them.
        if (index > 0)
            SceneKit::Button(game::TutorialManager::kBackButton, panel, {-230, -500}, {400, 120}, "Volver",
                             Palette::kInk.WithAlpha(0.12f), Palette::kInk);
        SceneKit::Button(game::TutorialManager::kExitButton, panel, {index > 0 ? 230.0f : 0.0f, -500},
                         {400, 120}, "Salir", Palette::kInk.WithAlpha(0.12f), Palette::kInk);
        // Starts hidden; showing a page is left to the manager, which gets the panels in reading
        // order.
        panel->SetActive(false);
        tutorial->tutorialPanels.push_back(panel);
        ++index;
    }
}

}  // namespace scenes
