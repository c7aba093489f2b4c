/*
 * Assembles the prize tab: heading with its badge, medal counters, a scrolling list, an
 * empty-state panel, and the windows that go on the root canvas. The layout is made first and its
 * pieces are then handed to a PricesMenu on the tab, which receives row prefabs instead of
 * finished rows and so can create them as needed. Prizes and notices share one row builder that
 * branches on a flag. A pressed prize leads through the menu's event to a screen selector, while
 * notices are given their own window component.
 */
#include "scenes/PrizesTab.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/leaderboards/SetMedals.h"
#include "game/prizes/ExpandSlot.h"
#include "game/prizes/PriceSlot.h"
#include "game/prizes/PricesMenu.h"
#include "game/ui/ExecuteLevelStart.h"
#include "game/ui/UIScreenSelector.h"
#include "scenes/ClaimScreen.h"
#include "scenes/PrizeWindows.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

// Shared by the rows and the list's viewport, so a row spans the viewport exactly.
constexpr float kSlotWidth = 960;
constexpr float kSlotHeight = 230;

// A quarter of the width as corner radius gives the fallback shape rounded corners, not a circle:
// 180 wide gets 45.
engine::Image* Picture(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                       const std::string& picture, engine::Color fallback) {
    return SceneKit::PictureOrShape(name, parent, position, size, picture, fallback, size.x / 4, false);
}

// One row of the list: a white card that is the slot's button, a picture frame and a title.
engine::Prefab SlotTemplate(const std::string& name, bool prize) {
    // Both values are captured by copy because the prefab outlives this call; a reference to
    // `name` would dangle by the time a row is built.
    return [name, prize](engine::Transform* parent) {
        auto* card = SceneKit::Panel(name, parent->gameObject(), {0, 0}, {kSlotWidth, kSlotHeight},
                                     Palette::kWhite, 40)
                         ->gameObject();
        auto* slot = card->AddComponent<game::PriceSlot>();
        // The button sits on the card itself, so the whole row is the tap area, not just its
        // picture or caption.
        slot->button = card->AddComponent<engine::Button>();
        // A new row unfolds on its first frame (a quarter of a second), its contents clipped to it.
        card->AddComponent<engine::RectMask2D>();
        auto* unfold = card->AddComponent<game::ExpandSlot>();
        // Speed 4 is what makes the unfolding last 1 / 4 of a second.
        unfold->speed = 4;
        card->AddComponent<game::ExecuteLevelStart>()
            ->onStart.AddPersistent<&game::ExpandSlot::StartAnimation>(unfold);
        auto* frame = SceneKit::Panel(
                          "Marco", card, {-340, 0}, {190, 190},
                          prize ? Palette::kYellow.WithAlpha(0.25f) : Palette::kMagenta.WithAlpha(0.15f), 32)
                          ->gameObject();
        if (prize) {
            // The downloaded picture takes its own pixel size (512 for the prize pictures); the
            // frame's scale fits it in.
            auto* holder = SceneKit::Rect("Escala", frame, {0, 0}, {512, 512});
            // 512 * 0.33 is about 169, which leaves roughly 10 units on each side inside the 190
            // frame. The 300 placeholder shrinks with it to 99.
            holder->transform()->SetLocalScale({0.33f, 0.33f, 1});
            // Until the picture arrives (or when there is none): a gift.
            slot->slotImage = SceneKit::Panel("Imagen", holder, {0, 0}, {300, 300}, Palette::kWhite, 0);
            slot->slotImage->sprite = SceneKit::Picture("icon-premios");
            // An image without a sprite would draw as a plain white block, so with no gift picture
            // to show it is made transparent.
            if (!slot->slotImage->sprite) slot->slotImage->color = engine::Color::clear();
            slot->slotImage->preserveAspect = true;
            slot->slotImage->raycastTarget = false;
        } else {
            // The tint is set on the resulting image too, so it holds whether the picture or the
            // fallback shape was made.
            Picture("Icono", frame, {0, 0}, {120, 120}, "icon-info", Palette::kMagenta)->color =
                Palette::kMagenta;
        }
        slot->slotPriceName =
            SceneKit::Label("Titulo", card, {110, 30}, {640, 120}, prize ? "Premio" : "Aviso", 44,
                            Palette::kInk, true, engine::TextAnchor::MiddleLeft);
        SceneKit::Label("Accion", card, {110, -60}, {640, 60},
                        prize ? "Tocá para ver tu premio" : "Tocá para ver el aviso", 32, Palette::kMagenta,
                        true, engine::TextAnchor::MiddleLeft);
        return card;
    };
}

// Fills the three labels of SetMedals. They start at "0", so the card reads sensibly before any
// balance has arrived.
void MedalCounter(GameObject* tab) {
    auto* card = SceneKit::Panel("Medallas", tab, {0, 400}, {960, 190}, Palette::kWhite.WithAlpha(0.12f), 48)
                     ->gameObject();
    SceneKit::Label("Titulo Medallas", card, {-330, 0}, {260, 120}, "Tus medallas", 38, Palette::kWhite,
                    true);
    auto* medals = card->AddComponent<game::SetMedals>();
    // Each entry names the SetMedals member its label belongs to. Adding a medal means adding a
    // row here, plus room on the card.
    const struct {
        const char* name;
        const char* picture;
        engine::Color fallback;
        engine::Text* game::SetMedals::*field;
    } counters[] = {
        {"Oro", "medal-oro", Palette::kYellow, &game::SetMedals::goldMedals},
        {"Plata", "medal-plata", engine::Color::FromHex(0xC9CED6), &game::SetMedals::silverMedals},
        {"Bronce", "medal-bronce", engine::Color::FromHex(0xCD7F32), &game::SetMedals::bronceMedals}};
    // Medals land at -100, 100 and 300, each with its count 100 further right. The last count, 90
    // wide at 400, ends at 445, within the card's half width of 480; a fourth medal would not fit.
    float x = -100;
    for (const auto& c : counters) {
        Picture(std::string("Medalla ") + c.name, card, {x, 0}, {130, 130}, c.picture, c.fallback);
        // Stores the new label through the member pointer, so one loop body serves three different
        // fields.
        medals->*c.field = SceneKit::Label(std::string("Cantidad ") + c.name, card, {x + 100, 0}, {90, 100},
                                           "0", 56, Palette::kYellow, true, engine::TextAnchor::MiddleLeft);
        x += 200;
    }
}

}  // namespace

// Expects `tab` to be attached to its canvas already, since the root is found by climbing the
// parents.
void PrizesTab::Build(GameObject* tab, game::UIHomeScreenManager* homeManager) {
    SceneKit::Label("Titulo Premios", tab, {0, 590}, {900, 150}, "Premios", 96, Palette::kWhite, true);
    auto* badge =
        SceneKit::Panel("Nuevo Premio", tab, {295, 590}, {170, 70}, Palette::kMagenta, 35)->gameObject();
    SceneKit::Label("Texto", badge, {0, 0}, {170, 70}, "¡Nuevo!", 34, Palette::kWhite, true);
    badge->SetActive(false);
    MedalCounter(tab);

    // The list: a masked viewport with the slots one under another.
    auto* view = SceneKit::Rect("Lista Premios", tab, {0, -300}, {kSlotWidth, 1150});
    view->AddComponent<engine::Image>()->color = engine::Color::clear();  // takes the drags
    view->AddComponent<engine::RectMask2D>();
    auto* content = SceneKit::Rect("Premios Contenido", view, {0, 0}, {kSlotWidth, 0});
    // Anchored along the viewport's top edge with the pivot at the top, the content grows
    // downwards as rows are added and the first row stays at the top.
    content->transform()->SetAnchors({0, 1}, {1, 1});
    content->transform()->SetPivot({0.5f, 1});
    content->transform()->SetAnchoredPosition({0, 0});
    // With anchors stretched sideways, the size delta is counted from the viewport's width. Zero
    // therefore means equally wide; keeping 960 would make the content twice as wide.
    content->transform()->SetSizeDelta({0, 0});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 28;
    // Rows keep their own height and the fitter sizes the content to their sum. Four unfolded rows
    // take 4 * 230 + 3 * 28 = 1004 and fit the 1150 viewport; five take 1262 and scroll.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->transform();
    scroll->horizontal = false;

    auto* empty =
        SceneKit::Panel("Sin Premios", tab, {0, -100}, {900, 600}, Palette::kWhite.WithAlpha(0.12f), 48)
            ->gameObject();
    Picture("Icono", empty, {0, 140}, {180, 180}, "icon-premios", Palette::kYellow)->color = Palette::kYellow;
    SceneKit::Label("Mensaje", empty, {0, -120}, {800, 240},
                    "Todavía no ganaste premios.\n¡Jugá los desafíos para ganar!", 44, Palette::kWhite);
    // Starts hidden, so the tab does not claim there are no prizes before the menu has had a
    // chance to look.
    empty->SetActive(false);

    // Climbs to the topmost object, because windows built under the tab would be hidden and laid
    // out with it. If the tab had no parent, the tab itself would be used.
    auto* canvas = tab;
    while (canvas->transform()->parent()) canvas = canvas->transform()->parent()->gameObject();
    auto* notifications = PrizeWindows::Notification(canvas);
    // The result is marked nodiscard but is not needed here: the component lives on its holder in
    // the scene and works from there.
    static_cast<void>(PrizeWindows::LeaderboardResults(canvas));

    // The menu goes on the tab itself, and the objects built above are wired in here. The badge
    // and the empty panel are handed over inactive, for the menu to switch.
    auto* menu = tab->AddComponent<game::PricesMenu>();
    menu->slot = SlotTemplate("Premio", true);
    menu->slotNotification = SlotTemplate("Aviso", false);
    menu->slotContainer = content->transform();
    menu->noRewards = empty;
    menu->notification = badge;
    menu->notifications = notifications;
    menu->homeManager = homeManager;
    ClaimScreen::Build(canvas, menu);
    // Turns the menu's slot event into a request for the ClaimPrice screen, so the menu needs no
    // knowledge of how that screen is opened.
    auto* selector = menu->gameObject()->AddComponent<game::UIScreenSelector>();
    selector->screenType = game::ScreenType::ClaimPrice;
    menu->pressButtonSlot.AddPersistent<&game::UIScreenSelector::OpenScreen>(selector);
}

}  // namespace scenes
