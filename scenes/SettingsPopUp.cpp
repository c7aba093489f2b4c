/*
 * Lays out the settings window under a holder that stays active and wires its controls to the
 * SettingsMenu on that holder. Build makes the holder, the window and the menu first, then runs
 * BuildRow for each entry of kRows; a row hands its icon and bars to the menu and binds its
 * buttons to the menu's methods. GearButton holds no pointer to the pop-up: the two are joined
 * only by PopUpType::Settings, so a scene that has the gear needs the pop-up as well.
 */
#include "scenes/SettingsPopUp.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameVersionDisplay.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/sound/SettingsMenu.h"
#include "game/sound/SoundEffect.h"
#include "game/ui/UIPopUp.h"
#include "game/ui/UIPopUpSelector.h"
#include "scenes/AccountScreens.h"
#include "scenes/IdentityScreens.h"
#include "scenes/SceneKit.h"
#include "scenes/SoundKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr engine::Color kLavender = engine::Color::FromHex(0xF1EAFB);
constexpr engine::Color kUnlit = engine::Color::FromHex(0xDCD0EE);
constexpr engine::Color kMuted = engine::Color::FromHex(0x9A8FB0);
// On the 1080 x 1920 design the card leaves 70 units free at each side and 80 above and below.
constexpr float kCardWidth = 940;
constexpr float kCardHeight = 1760;

// One channel's row: its name, the mute switch at the right and the ten steps under them.
struct ChannelRow {
    const char* name;
    const char* caption;
    // The y of the row's centre on the card. With a row height of 340, 500 spans 330 to 670 and
    // 120 spans -50 to 290.
    float top;
    // The icon's place in the menu's muteImage, which is not the order on the card: music comes
    // first there but has place 1.
    size_t muteIndex;
    // Pointers to members of SettingsMenu, so that one BuildRow serves both channels.
    void (game::SettingsMenu::*setStep)(int);
    void (game::SettingsMenu::*mute)();
    std::vector<engine::Image*> game::SettingsMenu::*slots;
};

constexpr ChannelRow kRows[] = {
    {"Musica", "Música", 500, 1, &game::SettingsMenu::SetVolumeMusic, &game::SettingsMenu::MuteMusic,
     &game::SettingsMenu::musicVolumeSlot},
    {"Efectos", "Efectos", 120, 0, &game::SettingsMenu::SetVolumeFx, &game::SettingsMenu::MuteFx,
     &game::SettingsMenu::vfxVolumeSlot},
};

// Fills the menu's lists as it goes, so it runs once per channel for a given menu. Both stepSound
// and pressSounds may be null, which leaves those sounds out.
void BuildRow(const ChannelRow& row, GameObject* card, game::SettingsMenu* menu, game::SoundEffect* stepSound,
              game::PoolSound* pressSounds) {
    auto* section = SceneKit::Rect(row.name, card, {0, row.top}, {kCardWidth - 100, 340});
    SceneKit::Label("Titulo", section, {-170, 110}, {500, 100}, row.caption, 58, Palette::kInk, true,
                    engine::TextAnchor::MiddleLeft);

    auto* mute = SceneKit::Button(std::string("Silenciar ") + row.name, section, {350, 110}, {130, 130}, "",
                                  kLavender);
    auto* icon = SceneKit::Rect("Icono", mute->gameObject(), {0, 0}, {84, 84})->AddComponent<engine::Image>();
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    menu->muteImage[row.muteIndex] = icon;
    // The member pointer is copied into the lambda, so the listener does not depend on the row
    // reference after this call.
    mute->onClick.AddPersistent([menu, mute = row.mute] { (menu->*mute)(); });
    SoundKit::AddPressSound(mute, pressSounds);

    // Bars grow from left to right; each sits at the bottom of a tall touch target.
    constexpr float kSlot = 84;
    // Ten slots of 84 make 840, exactly the width of the section.
    auto* steps = SceneKit::Rect("Pasos", section, {0, -70}, {kSlot * 10, 180});
    for (int i = 0; i < game::SettingsMenu::kSteps; ++i) {
        // Centres the ten slots on the strip: step 0 lies at -378 and step 9 at 378. The 4.5 holds
        // for ten steps only, so a change of kSteps needs a new offset and strip width.
        const float x = (i - 4.5f) * kSlot;
        auto* hit = SceneKit::Rect("Paso " + std::to_string(i + 1), steps, {x, 0}, {kSlot, 180});
        // Fully transparent: it draws nothing but gives the whole slot a surface to tap, so a
        // short bar is as easy to hit as a tall one.
        hit->AddComponent<engine::Image>()->color = engine::Color::white().WithAlpha(0);
        auto* button = hit->AddComponent<engine::Button>();
        const float height = 56 + 12.0f * static_cast<float>(i);
        // Heights run from 56 to 164. Adding half the height keeps every lower edge at -80, 10
        // above the bottom of the target: the first bar is centred at -52, the last at 2.
        auto* bar = SceneKit::Panel("Barra", hit, {0, -90 + height / 2 + 10}, {60, height}, kUnlit, 18);
        bar->raycastTarget = false;
        (menu->*row.slots).push_back(bar);
        // Sends the zero-based index, which is also the bar's place in the slot list because the
        // bars are added in loop order.
        button->onClick.AddPersistent([menu, set = row.setStep, i] { (menu->*set)(i); });
        if (stepSound) button->onClick.AddPersistent<&game::SoundEffect::PlaySound>(stepSound);
    }
    // Centred at -320 and 200 wide, the left-aligned text starts at -420, flush with the first
    // slot; the other caption mirrors it and ends at 420.
    SceneKit::Label("Menos", section, {-(kSlot * 5) + 100, -185}, {200, 50}, "Bajo", 34, kMuted, false,
                    engine::TextAnchor::MiddleLeft);
    SceneKit::Label("Mas", section, {kSlot * 5 - 100, -185}, {200, 50}, "Alto", 34, kMuted, false,
                    engine::TextAnchor::MiddleRight);
}

}  // namespace

SettingsPopUp::Parts SettingsPopUp::Build(GameObject* canvas, game::PoolSound* pressSounds) {
    Parts parts;
    engine::CanvasGroup* group = nullptr;
    parts.holder = SceneKit::Stretch("Settings PopUp", canvas);
    parts.card = SceneKit::Window("Settings", parts.holder, {kCardWidth, kCardHeight}, &group);
    GameObject* window = parts.card->transform()->parent()->gameObject();
    auto* popUp = parts.holder->AddComponent<game::UIPopUp>();
    popUp->popupType = game::PopUpType::Settings;
    // The group belongs to the window, so the pop-up shows and hides the shade with its card and
    // not the holder.
    popUp->screenObj = group;

    // On the holder, which is active from the start: the stored volumes reach the mixer when the
    // scene is built, not when the pop-up is first opened.
    auto* menu = parts.menu = parts.holder->AddComponent<game::SettingsMenu>();
    // No picture here: lit and unlit bars differ only in colour, and the unlit one is the colour
    // BuildRow starts them with.
    menu->onSlot = {nullptr, Palette::kMagenta};
    menu->offSlot = {nullptr, kUnlit};
    menu->muteOn = {SceneKit::Picture("icon-sound-on"), Palette::kMagenta};
    menu->muteOff = {SceneKit::Picture("icon-sound-off"), kMuted};
    popUp->openEvent.AddPersistent<&game::SettingsMenu::PopUpShown>(menu);
    // Under the holder, not the window, so that the player stays active while the window is
    // closed.
    auto* openSound = SoundKit::Effect(parts.holder, "Sonido Abrir", "popup.wav", 0.8f);
    menu->onShowPopUp.AddPersistent<&game::SoundEffect::PlaySound>(openSound);
    auto* stepSound = SoundKit::Effect(parts.holder, "Sonido Paso", "volume-step.wav");

    SceneKit::Label("Titulo", parts.card, {0, kCardHeight / 2 - 110}, {800, 120}, "Ajustes", 76,
                    Palette::kInk, true);
    SceneKit::Panel("Linea", parts.card, {0, kCardHeight / 2 - 200}, {kCardWidth - 120, 6}, kLavender, 3);
    // Only the effects row gets the step sound. The press sounds go to the mute switches, not to
    // the steps.
    BuildRow(kRows[0], parts.card, menu, nullptr, pressSounds);
    BuildRow(kRows[1], parts.card, menu, stepSound, pressSounds);
    // The captions of the effects row reach down to -90, so the account rows start below that.
    IdentityScreens::SettingsRow(parts.card, -178);
    AccountScreens::SettingsRows(parts.card, -268);

    // The card's lower edge is at -880, which puts the button's centre at -780 and its span at
    // -840 to -720.
    auto* close =
        // Low enough to clear the last account row (iOS adds "Eliminar cuenta" there).
        SceneKit::Button("Listo (Button)", parts.card, {0, -kCardHeight / 2 + 100}, {560, 120}, "Listo");
    close->onClick.AddPersistent([popUp] { popUp->CloseScreen(); });
    SceneKit::Label("Version", parts.card, {0, -kCardHeight / 2 + 28}, {600, 44}, "", 28, kMuted)
        ->gameObject()
        ->AddComponent<game::GameVersionDisplay>();
    SoundKit::AddPressSound(close, pressSounds);
    // Switches off the window only. Deactivating the holder would take the menu and the sound
    // players with it.
    window->SetActive(false);
    return parts;
}

engine::Button* SettingsPopUp::GearButton(GameObject* parent, float x, float y, float size) {
    auto* button = SceneKit::Button("Ajustes (Button)", parent, {x, y}, {size, size}, "",
                                    Palette::kWhite.WithAlpha(0.16f));
    // The icon takes 62 % of the button, about 81 units at the default size of 130.
    auto* icon = SceneKit::Rect("Icono", button->gameObject(), {0, 0}, {size * 0.62f, size * 0.62f})
                     ->AddComponent<engine::Image>();
    icon->sprite = SceneKit::Picture("icon-settings");
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    auto* selector = button->gameObject()->AddComponent<game::UIPopUpSelector>();
    selector->type = game::PopUpType::Settings;
    button->onClick.AddPersistent<&game::UIPopUpSelector::OpenScreen>(selector);
    return button;
}

}  // namespace scenes
