/*
 * Builds two pop-up windows in code and wires their buttons, leaving both hidden until a request
 * opens them. Each window is a pair: a holder that stays active and carries the logic component,
 * and a card whose window shows and hides through the pop-up's canvas group. Opening and closing
 * are requested from the UIManager of the shared Singleton by pop-up type, so the buttons hold no
 * pointer to their window. The leaderboard window also hands its component the prefabs for rows
 * and flying medals, and listens to its events to reset the window before opening and to reload
 * the inventory.
 */
#include "scenes/PrizeWindows.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/core/UserData.h"
#include "game/leaderboards/LeaderboardNotificationSlot.h"
#include "game/leaderboards/LeaderboardNotificationsSetUp.h"
#include "game/leaderboards/NotificationScreen.h"
#include "game/ui/UIPopUp.h"
#include "game/ui/UIScreen.h"
#include "game/widgets/FlyingAsset.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

// Logic components go on the holder and visible content goes under the card. The pointers own
// nothing; both objects live in the scene.
struct Built {
    GameObject* holder;
    GameObject* card;
};

// A shaded window under a holder that stays active (the pop-up's component lives there); the
// window itself starts closed.
Built PopUpWindow(const std::string& name, GameObject* canvas, Vector2 cardSize, game::PopUpType type) {
    // Filled by Window through its out parameter and dereferenced below without a check, so Window
    // has to set it.
    engine::CanvasGroup* group = nullptr;
    auto* card = SceneKit::Window(name, canvas, cardSize, &group);
    auto* holder = SceneKit::Stretch(name + " PopUp", canvas);
    auto* popUp = holder->AddComponent<game::UIPopUp>();
    popUp->popupType = type;
    popUp->screenObj = group;
    // The window was created directly under the canvas, so it is moved beneath the holder here.
    // Switching off the group's object then hides the window alone, and components on the holder
    // keep running while it is closed.
    group->transform()->SetParent(holder->transform());
    group->gameObject()->SetActive(false);
    return {holder, card};
}

// Does nothing when there is no Singleton or it has no UIManager.
void ClosePopUp(game::PopUpType type, float fade) {
    auto* context = game::Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(type, false, fade);
}

// Half the width is passed as the corner radius, so a square fallback shape comes out as a circle:
// a 150 by 150 medal gets a radius of 75.
engine::Image* Picture(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                       const std::string& picture, engine::Color fallback) {
    return SceneKit::PictureOrShape(name, parent, position, size, picture, fallback, size.x / 2, false);
}

struct MedalLook {
    const char* picture;
    engine::Color fallback;
};
constexpr MedalLook kGold{"medal-oro", engine::Color::FromHex(0xFFC83D)};
constexpr MedalLook kSilver{"medal-plata", engine::Color::FromHex(0xC9CED6)};
constexpr MedalLook kBronze{"medal-bronce", engine::Color::FromHex(0xCD7F32)};

// Returns a builder, not an object: each call makes a new medal under the given parent. The look
// is captured by copy, so the prefab does not depend on the argument still existing when it is
// called.
engine::Prefab FlyingMedal(const MedalLook& look) {
    return [look](engine::Transform* parent) {
        auto* image =
            Picture("Medalla Volando", parent->gameObject(), {0, 0}, {150, 150}, look.picture, look.fallback);
        image->gameObject()->AddComponent<game::FlyingAsset>()->speed = 4;
        return image->gameObject();
    };
}

}  // namespace

// The message area is built twice in the same place, one layout without a code and one with a code
// box, and the component gets both to switch between. The plain one starts active and the other
// inactive, so they do not overlap before the first notice.
game::NotificationScreen* PrizeWindows::Notification(GameObject* canvas) {
    auto [holder, card] = PopUpWindow("Notification", canvas, {920, 1000}, game::PopUpType::Notification);
    auto* screen = holder->AddComponent<game::NotificationScreen>();
    Picture("Icono", card, {0, 370}, {150, 150}, "icon-info", Palette::kMagenta)->color = Palette::kMagenta;
    SceneKit::Label("Titulo", card, {0, 230}, {820, 110}, "¡Tenés un aviso!", 64, Palette::kInk, true);

    auto* without = SceneKit::Rect("Sin Codigo", card, {0, -20}, {820, 400});
    // Index 0 of `terms` is the label of the plain layout and index 1, pushed below, that of the
    // layout with a code. Keep the two pushes in this order.
    screen->terms.push_back(SceneKit::Label("Texto", without, {0, 0}, {800, 380}, "", 44, Palette::kInk));
    screen->notificationWithoutCode = without;

    auto* with = SceneKit::Rect("Con Codigo", card, {0, -20}, {820, 400});
    screen->notificationWithCode = with;
    screen->terms.push_back(SceneKit::Label("Texto", with, {0, 110}, {800, 180}, "", 40, Palette::kInk));
    auto* codeBox =
        SceneKit::Panel("Caja Codigo", with, {0, -90}, {760, 150}, Palette::kYellow.WithAlpha(0.25f), 32)
            ->gameObject();
    screen->codeText = SceneKit::Label("Codigo", codeBox, {-60, 0}, {600, 120}, "", 60, Palette::kInk, true);
    auto* copy = SceneKit::Button("Copiar (Button)", codeBox, {300, 0}, {130, 130}, "", Palette::kMagenta);
    Picture("Icono Copiar", copy->gameObject(), {0, 0}, {80, 80}, "icon-copy", Palette::kWhite);
    copy->onClick.AddPersistent<&game::NotificationScreen::CopyText>(screen);
    with->SetActive(false);

    auto* close = SceneKit::Button("Cerrar Aviso (Button)", card, {0, -380}, {560, 140}, "¡Entendido!");
    close->onClick.AddPersistent([] { ClosePopUp(game::PopUpType::Notification, 0.15f); });
    return screen;
}

// The list component opens the window through `openWindows`, the accept button calls its Accept,
// and `consumed` triggers the inventory reload.
game::LeaderboardNotificationsSetUp* PrizeWindows::LeaderboardResults(GameObject* canvas) {
    auto [holder, card] =
        PopUpWindow("NotificationLeaderboard", canvas, {940, 1360}, game::PopUpType::NotificationLeaderboard);
    auto* list = holder->AddComponent<game::LeaderboardNotificationsSetUp>();
    SceneKit::Label("Titulo", card, {0, 560}, {860, 110}, "¡Terminó la temporada!", 64, Palette::kInk, true);
    SceneKit::Label("Subtitulo", card, {0, 460}, {860, 80}, "Estos son tus resultados:", 42, Palette::kInk);

    // Where the medal lands: a medal slot that lights up on arrival.
    auto* shelf =
        SceneKit::Panel("Medallero", card, {0, 300}, {220, 220}, Palette::kYellow.WithAlpha(0.2f), 110)
            ->gameObject();
    auto* landed =
        Picture("Medalla Ganada", shelf, {0, 0}, {180, 180}, kGold.picture, kGold.fallback)->gameObject();
    // Hidden here and again at each opening, so the shelf starts empty every time.
    landed->SetActive(false);

    auto* rows = SceneKit::Rect("Filas", card, {0, -120}, {860, 560});
    // Rows keep their own height of 160 because the layout neither controls nor expands it. Three
    // rows take 3 * 160 + 2 * 20 = 520 of the 560 available; a fourth would need 700 and run past
    // the area.
    auto* layout = rows->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 20;
    layout->childForceExpandHeight = false;
    layout->childControlHeight = false;

    // Loaded once here and captured by value in the row prefab, so the rows share the sprites and
    // the lambda holds no reference to locals that are gone when it runs.
    auto gold = SceneKit::Picture(kGold.picture), silver = SceneKit::Picture(kSilver.picture),
         bronze = SceneKit::Picture(kBronze.picture);
    list->container = rows->transform();
    list->slot = [gold, silver, bronze](engine::Transform* parent) {
        auto* row = SceneKit::Panel("Fila", parent->gameObject(), {0, 0}, {860, 160},
                                    Palette::kInk.WithAlpha(0.07f), 32)
                        ->gameObject();
        auto* slot = row->AddComponent<game::LeaderboardNotificationSlot>();
        slot->goldMedal = gold;
        slot->silverMedal = silver;
        slot->bronceMedal = bronze;
        slot->medal = Picture("Medalla", row, {-340, 0}, {130, 130}, "", Palette::kWhite);
        slot->medal->preserveAspect = true;
        SceneKit::Label("Resultado Puesto Titulo", row, {-10, 40}, {500, 60}, "Puesto", 32, Palette::kMagenta,
                        true, engine::TextAnchor::MiddleLeft);
        slot->position = SceneKit::Label("Resultado Puesto", row, {300, 0}, {200, 120}, "", 72, Palette::kInk,
                                         true, engine::TextAnchor::MiddleRight);
        slot->challengeName = SceneKit::Label("Resultado Nombre", row, {-10, -30}, {500, 70}, "Ranking", 40,
                                              Palette::kInk, false, engine::TextAnchor::MiddleLeft);
        return row;
    };
    list->goldMedal = FlyingMedal(kGold);
    list->silverMedal = FlyingMedal(kSilver);
    list->bronceMedal = FlyingMedal(kBronze);
    // An object with no graphic that serves as a position only. It sits at the centre of the rows,
    // at -120, while the shelf is at 300, so the path is 420 units straight up.
    auto* start = SceneKit::Rect("Salida Medalla", card, {0, -120}, {10, 10});
    list->startPos = start->transform();
    list->endPos = landed->transform();
    // The card, not the rows container, is the layer for the flight: the container's layout group
    // would take charge of the position of a medal placed inside it.
    list->flyingLayer = card->transform();

    auto* accept =
        SceneKit::Button("Aceptar Resultados (Button)", card, {0, -540}, {600, 150}, "¡Recibir medalla!");
    auto* close =
        SceneKit::Button("Cerrar Resultados (Button)", card, {0, -540}, {600, 150}, "Cerrar", Palette::kInk);
    // Both buttons occupy the same spot, so exactly one of them may be active at a time.
    close->gameObject()->SetActive(false);
    auto* acceptObject = accept->gameObject();
    auto* closeObject = close->gameObject();
    // Swapping the buttons right after Accept also keeps a second tap from accepting the same
    // results again; the accept button returns only when the window is next opened.
    accept->onClick.AddPersistent([list, acceptObject, closeObject] {
        list->Accept();
        acceptObject->SetActive(false);
        closeObject->SetActive(true);
    });
    close->onClick.AddPersistent([] { ClosePopUp(game::PopUpType::NotificationLeaderboard, 0.2f); });
    // A medal received is counted at once: the fresh balances reach every counter.
    list->consumed.AddPersistent([] {
        if (auto* context = game::Singleton::Instance(); context && context->DataUser())
            context->DataUser()->GetUserInventory("MO", {});
    });
    // The same window serves every opening, so the state left by the last one (close button
    // showing, medal on the shelf) is undone first. The pop-up is requested last, so it fades in
    // already reset.
    list->openWindows.AddPersistent([acceptObject, closeObject, landed] {
        acceptObject->SetActive(true);
        closeObject->SetActive(false);
        landed->SetActive(false);
        auto* context = game::Singleton::Instance();
        if (context && context->UIManager())
            context->UIManager()->SetPopUp(game::PopUpType::NotificationLeaderboard, true, 0.2f);
    });
    return list;
}

}  // namespace scenes
