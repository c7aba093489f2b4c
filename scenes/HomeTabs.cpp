/*
 * Lays the home screen's tabs side by side in one strip, adds the bottom bar under it and ties
 * both to a single UIHomeScreenManager. The `kTabs` table drives both loops, so a tab's index
 * fixes its place in the strip as well as in the bar. Bar buttons, the drag pager and the slide
 * components hold the same manager pointer, which is how they agree on the shown tab. The menu tab
 * also holds the way into a game, from the ticket slots through the play button to the quiz scene.
 * The challenges tab is built last, because it takes the icon list returned by the menu tab and
 * its pop-ups must cover the bar.
 */
#include "scenes/HomeTabs.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/RefreshUI.h"
#include "game/quiz/TrivoltaSettings.h"
#include "game/tickets/DisplayCurrency.h"
#include "game/tickets/PlayGame.h"
#include "game/tickets/Reset.h"
#include "game/tickets/ResetTicketsTime.h"
#include "game/tickets/SetPlay.h"
#include "game/tracking/MenuTracker.h"
#include "game/ui/SlidePanel.h"
#include "game/ui/SwipeMenu.h"
#include "game/ui/UIBottomBarButton.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"
#include "game/ui/UISlideMenus.h"
#include "game/widgets/FlyingAsset.h"
#include "game/widgets/LateralButtonAnimation.h"
#include "scenes/ChallengesTab.h"
#include "scenes/LeaderboardTab.h"
#include "scenes/MenuSponsors.h"
#include "scenes/PrizesTab.h"
#include "scenes/QuizScene.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;
using game::UIHomeScreenType;

namespace {

// One row per tab, read twice by `HomeTabs::Build`: once for the panel in the strip and once for
// the button in the bar. `title` names the panel object, while `caption` is the text under the
// icon.
struct Tab {
    UIHomeScreenType category;
    const char* title;
    const char* empty;  // nullptr: the tab has its own content
    const char* icon;   // the icon object's name, which the drag pager looks for
    const char* picture;
    const char* caption;
};

// The order here is the order on screen, left to right. Menu has index 1, so its panel starts at x
// = 1080 and its bar button sits at x = -135. Moving a row moves both together.
constexpr std::array<Tab, 4> kTabs{{
    {UIHomeScreenType::Notifications, "Premios",
     "Todavía no ganaste premios.\n¡Jugá los desafíos para ganar!", "Premios Icon", "icon-premios",
     "Premios"},
    {UIHomeScreenType::Menu, "Trivolta", nullptr, "Menu Icon", "icon-menu", "Inicio"},
    {UIHomeScreenType::Challenges, "Desafíos", "Muy pronto vas a encontrar acá los desafíos de las marcas.",
     "Desafios Icon", "icon-desafios", "Desafíos"},
    {UIHomeScreenType::Leaderboard, "Ranking", nullptr, "LeaderBoard Icon", "icon-leaderboard", "Ranking"},
}};

// A picture, or a plain rounded shape of that colour when the picture is missing.
engine::Image* Picture(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                       const char* picture, engine::Color fallback) {
    // The rounding follows the width, so the fallback keeps its look at different sizes: a
    // 100-wide icon gets 25, a 180-wide one 45.
    return SceneKit::PictureOrShape(name, parent, position, size, picture, fallback, size.x / 4, true);
}

// Fills the menu tab and returns the icons made by `MenuSponsors::Build`. The caller keeps them
// until the challenges tab is built, which needs them.
std::vector<game::ChallengeMainMenuIcons*> BuildMenuTab(GameObject* tab) {
    SceneKit::Label("Titulo Inicio", tab, {0, 590}, {900, 150}, "Trivolta", 110, Palette::kWhite, true);

    // The ticket counter, top left (the help button sits top right).
    auto* counter =
        SceneKit::Panel("Contador Tickets", tab, {-350, 735}, {300, 110}, Palette::kInk.WithAlpha(0.55f), 55)
            ->gameObject();
    Picture("Icono Ticket", counter, {-100, 0}, {90, 90}, "icon-coin", Palette::kYellow);
    auto* balance = SceneKit::Label("Cantidad", counter, {40, 0}, {180, 90}, "0", 60, Palette::kYellow, true);
    // DisplayCurrency gets the label itself, so the "0" above is just the text shown until that
    // component writes a balance.
    counter->AddComponent<game::DisplayCurrency>()->text = balance;
    // Tapping the balance asks for everything again: the title data, the player's data, the views.
    auto* refresh = counter->AddComponent<game::RefreshUI>();
    counter->AddComponent<engine::Button>()->onClick.AddPersistent<&game::RefreshUI::RefreshUi>(refresh);

    // The main game's card.
    auto* card =
        SceneKit::Panel("Tarjeta Trivolta", tab, {0, 50}, {980, 880}, Palette::kWhite, 48)->gameObject();
    auto* desc = SceneKit::Label("Descripcion", card, {0, 355}, {900, 120}, "¡Poné a prueba lo que sabés!",
                                 42, Palette::kInk, true);
    auto* info = SceneKit::Label(
        "Informacion", card, {0, 165}, {900, 250},
        "10 preguntas, 15 segundos cada una. Sumá puntos por acierto, racha y tiempo.", 30, Palette::kInk);

    // SetPlay sits on the card and receives pointers to the texts, slots and button created below.
    // It has to be filled completely here, since nothing else in this function hands it those
    // objects.
    auto* play = card->AddComponent<game::SetPlay>();
    play->playDesc = desc;
    play->infoText = info;
    auto* slots = SceneKit::Rect("Tickets", card, {0, -80}, {860, 170});
    for (int i = 0; i < 5; ++i) {
        // Five slots at a step of 172, centred on the row: -344, -172, 0, 172, 344. With a width
        // of 150 that leaves gaps of 22, and the outer edges at 419 stay inside the row's half
        // width of 430.
        const float x = -344 + 172.0f * static_cast<float>(i);
        SceneKit::Panel("Hueco " + std::to_string(i), slots, {x, 0}, {150, 150},
                        Palette::kInk.WithAlpha(0.1f), 30);
        auto* slot =
            Picture("Ticket " + std::to_string(i), slots, {x, 0}, {150, 150}, "ticket", Palette::kYellow);
        // The ticket starts hidden over its pale slot, which stays visible as the empty place.
        // Tickets are pushed from left to right, so index 0 in `tickets` is the leftmost one.
        slot->gameObject()->SetActive(false);
        play->tickets.push_back(slot->gameObject());
    }
    play->flyingTicketPos = counter->transform();
    // A factory rather than one object: each call makes a new ticket under the transform it is
    // given. It captures nothing, so it stays valid after this function has returned.
    play->flyingTicket = [](engine::Transform* parent) {
        auto* image =
            Picture("Ticket Volando", parent->gameObject(), {0, 0}, {120, 120}, "ticket", Palette::kYellow);
        // Without this the picture could take presses meant for the controls it passes over.
        image->raycastTarget = false;
        image->gameObject()->AddComponent<game::FlyingAsset>();
        return image->gameObject();
    };

    // The play button takes the place of the full row of slots.
    auto* playButton = SceneKit::Button("Jugar (Button)", card, {0, -80}, {880, 170}, "¡Jugar!");
    // The button shares the slots' position (y = -80) and covers their row, so it starts hidden
    // and SetPlay gets the object to switch on.
    playButton->gameObject()->SetActive(false);
    play->playButton = playButton->gameObject();
    auto* entry = playButton->gameObject()->AddComponent<game::PlayGame>();
    // A press does not load the quiz directly. It goes to `PlayTrivolta`, and the scene change
    // hangs on `playEvent`, so PlayGame stands between the press and the start of the quiz.
    playButton->onClick.AddPersistent<&game::PlayGame::PlayTrivolta>(entry);
    entry->playEvent.AddPersistent([] { engine::SceneManager::LoadScene(QuizScene::kName); });
    SceneKit::Label("Costo", card, {0, -240}, {860, 100},
                    "Cada partida cuesta 5 tickets.\nSe recargan en cada reinicio.", 34,
                    Palette::kInk.WithAlpha(0.7f));

    auto* resetPanel = SceneKit::Rect("Reinicio", card, {0, -355}, {860, 70});
    SceneKit::Label("Reinicio Texto", resetPanel, {-110, 0}, {440, 80}, "Nuevos tickets en", 38,
                    Palette::kInk, false, engine::TextAnchor::MiddleRight);
    auto* countdown = SceneKit::Label("Reinicio Tiempo", resetPanel, {240, 0}, {240, 80}, "", 44,
                                      Palette::kMagenta, true, engine::TextAnchor::MiddleLeft);
    // The countdown and the reset are separate components on one object: the timer writes the
    // label, and Reset holds both the timer and SetPlay, which links the end of a wait to the
    // card's tickets.
    auto* timer = resetPanel->AddComponent<game::ResetTicketsTime>();
    timer->timerText = countdown;
    auto* reset = resetPanel->AddComponent<game::Reset>();
    reset->resetTicketsTimer = timer;
    reset->play = play;
    return MenuSponsors::Build(tab, -500, -715);
}

void BuildEmptyTab(GameObject* tab, const Tab& t) {
    SceneKit::Label(std::string("Titulo ") + t.caption, tab, {0, 590}, {900, 150}, t.title, 96,
                    Palette::kWhite, true);
    auto* card = SceneKit::Panel("Vacio", tab, {0, 100}, {900, 600}, Palette::kWhite.WithAlpha(0.12f), 48)
                     ->gameObject();
    Picture("Icono", card, {0, 140}, {180, 180}, t.picture, Palette::kYellow);
    SceneKit::Label("Mensaje", card, {0, -120}, {800, 240}, t.empty, 44, Palette::kWhite);
}

}  // namespace

// Expects a `content` that already has a parent, since the challenges tab's pop-ups are attached
// to that parent at the end. The settings are ensured first, before any component that might read
// them exists.
void HomeTabs::Build(GameObject* content) {
    game::TrivoltaSettings::Ensure();
    auto* manager = content->AddComponent<game::UIHomeScreenManager>();

    // The strip: the four tabs side by side, the visible one at the canvas's left edge.
    auto* stripObject =
        SceneKit::Rect("Tiras", content, {0, kBarHeight / 2}, {kTabWidth * 4, 1920 - kBarHeight});
    auto* strip = stripObject->transform();
    // With anchor and pivot on the left edge, the strip's x is simply minus the offset of the
    // shown tab: 0 shows the first, -1080 the second. The position is set again afterwards because
    // anchors and pivot change what it is measured from.
    strip->SetAnchors({0, 0.5f}, {0, 0.5f});
    strip->SetPivot({0, 0.5f});
    // Half the bar's height, 110, lifts the 1700-high strip so that it spans -740 to 960 around
    // the canvas centre and leaves the lowest 220 to the bar.
    strip->SetAnchoredPosition({0, kBarHeight / 2});
    stripObject->AddComponent<engine::Image>()->color = engine::Color::clear();  // takes the drags
    std::vector<engine::Transform*> panels;
    // Remembered during the loop and built after it, so this stays null only if the table has no
    // challenges row.
    GameObject* challengesTab = nullptr;
    std::vector<game::ChallengeMainMenuIcons*> icons;
    for (size_t i = 0; i < kTabs.size(); ++i) {
        auto* tab = SceneKit::Rect(std::string("Tab ") + kTabs[i].title, stripObject, {0, 0},
                                   {kTabWidth, 1920 - kBarHeight});
        tab->transform()->SetAnchors({0, 0.5f}, {0, 0.5f});
        tab->transform()->SetPivot({0, 0.5f});
        // Tabs use the same left anchoring as the strip, so tab i starts at 1080 * i: 0, 1080,
        // 2160 and 3240.
        tab->transform()->SetAnchoredPosition({kTabWidth * static_cast<float>(i), 0});
        auto* group = tab->AddComponent<engine::CanvasGroup>();
        // Tabs start fully transparent, and nothing in this loop raises the alpha again. The group
        // is on the same object as UIHomeScreen.
        group->alpha = 0;
        auto* screen = tab->AddComponent<game::UIHomeScreen>();
        screen->Category = kTabs[i].category;
        screen->homeManager = manager;
        // The content goes into a child of the same size, which keeps the tab object itself for
        // the group, the screen component and the placement in the strip.
        auto* inner = SceneKit::Rect("Contenido", tab, {0, 0}, {kTabWidth, 1920 - kBarHeight});
        if (kTabs[i].category == UIHomeScreenType::Notifications)
            PrizesTab::Build(inner, manager);
        else if (kTabs[i].category == UIHomeScreenType::Challenges)
            challengesTab = inner;  // built after the bar, so that its pop-ups cover it
        else if (kTabs[i].empty)
            BuildEmptyTab(inner, kTabs[i]);
        else if (kTabs[i].category == UIHomeScreenType::Leaderboard)
            LeaderboardTab::Build(inner, manager);
        else
            icons = BuildMenuTab(inner);
        // Pushed in table order, because the pager receives this list as its `menus`.
        panels.push_back(tab->transform());
    }
    auto* slide = content->AddComponent<game::SlidePanel>();
    slide->homeManager = manager;
    slide->panelContainer = strip;
    slide->startingPanel = UIHomeScreenType::Menu;
    // The pager sits on the strip object because that is where the clear image receives the drags.
    // It moves the same transform that SlidePanel has as its container.
    auto* pager = stripObject->AddComponent<game::SwipeMenu>();
    pager->panel = strip;
    pager->menus = panels;
    pager->homeManager = manager;
    auto* swipes = content->AddComponent<game::UISlideMenus>();
    swipes->homeManager = manager;
    swipes->pager = pager;

    // The bottom bar: a ground, then one button per tab, in tab order.
    auto* bar = SceneKit::Rect("Botones", content, {0, -(1920 - kBarHeight) / 2}, {1080, kBarHeight});
    bar->AddComponent<game::LateralButtonAnimation>();
    SceneKit::Panel("Fondo", bar, {0, 0}, {1080, kBarHeight}, Palette::kInk, 0);
    auto* row = SceneKit::Rect("Fila", bar, {0, 0}, {1080, kBarHeight});
    auto* tracker = row->AddComponent<game::MenuTracker>();
    for (size_t i = 0; i < kTabs.size(); ++i) {
        // Four equal shares of 1080 are 270 wide, which puts the centres at -405, -135, 135 and
        // 405. Buttons of 250 leave 20 between neighbours.
        const float x = -405 + 270.0f * static_cast<float>(i);
        auto* button = SceneKit::Button(std::string("Boton ") + kTabs[i].caption, row, {x, 0}, {250, 190}, "",
                                        Palette::kInk, Palette::kWhite);
        auto* tabButton = button->gameObject()->AddComponent<game::UIBottomBarButton>();
        tabButton->Category = kTabs[i].category;
        tabButton->homeManager = manager;
        // The selection listener is added for each tab. The tracker is an extra listener for the
        // challenges and prizes buttons, so those two do both on a press.
        button->onClick.AddPersistent([tabButton] { tabButton->SelectScreen(); });
        if (kTabs[i].category == UIHomeScreenType::Challenges)
            button->onClick.AddPersistent<&game::MenuTracker::ClickDesafio>(tracker);
        else if (kTabs[i].category == UIHomeScreenType::Notifications)
            button->onClick.AddPersistent<&game::MenuTracker::ClickPremios>(tracker);
        // The selected tab's look: a pill and a yellow caption (the icon's colour belongs to the
        // swipe's nudge animation).
        auto* pill = SceneKit::Panel("Seleccion", button->gameObject(), {0, 0}, {230, 180},
                                     Palette::kYellow.WithAlpha(0.18f), 44);
        // Pill, icon and caption lie over the button, so each gives up its raycasts and the press
        // reaches the button below. The pill is added first to lie behind the other two.
        pill->raycastTarget = false;
        pill->gameObject()->SetActive(false);
        auto* icon = Picture(kTabs[i].icon, button->gameObject(), {0, 25}, {100, 100}, kTabs[i].picture,
                             Palette::kYellow);
        icon->raycastTarget = false;
        auto* caption = SceneKit::Label("Texto", button->gameObject(), {0, -60}, {250, 50}, kTabs[i].caption,
                                        32, Palette::kWhite, true);
        caption->raycastTarget = false;
        // The button component switches between these looks itself, so it gets the mark, the texts
        // to tint and both colours. The mark starts hidden, and no tab is marked here.
        tabButton->selectedMark = pill->gameObject();
        tabButton->tinted = {caption};
        tabButton->selectedColor = Palette::kYellow;
        tabButton->idleColor = Palette::kWhite;
    }
    // Its pop-ups go on the canvas (same frame as `content`), above the home scene's header as well.
    if (challengesTab)
        ChallengesTab::Build(challengesTab, content->transform()->parent()->gameObject(), icons);
}

}  // namespace scenes
