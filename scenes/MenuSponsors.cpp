/*
 * Fills a menu tab with a row of four challenge icons and a banner below or above it, as the
 * caller's two heights decide. Each icon is a slot with a button, a picture, a loading sheen and a
 * cooldown cover, all handed to its ChallengeMainMenuIcons. The icons are returned from left to
 * right; the banner stays with the tab and opens its link when pressed.
 */
#include "scenes/MenuSponsors.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Banner.h"
#include "game/challenges/ChallengeMainMenuIcons.h"
#include "scenes/SceneKit.h"

namespace scenes {
namespace {
// The icons' pictures are shown at their native size (256 px): the slot scales them down.
constexpr float kNativeIcon = 256;
constexpr float kIconSlot = 180;
constexpr float kIconSpacing = 230;
}  // namespace

std::vector<game::ChallengeMainMenuIcons*> MenuSponsors::Build(engine::GameObject* tab, float iconsY,
                                                               float bannerY) {
    std::vector<game::ChallengeMainMenuIcons*> icons;
    for (int i = 0; i < 4; ++i) {
        // Centres the four around zero: -345, -115, 115 and 345. At a drawn width of 180 the gaps
        // are 50.
        const float x = kIconSpacing * (static_cast<float>(i) - 1.5f);
        auto* slot = SceneKit::Panel(kIcon + std::to_string(i + 1), tab, {x, iconsY},
                                     {kNativeIcon, kNativeIcon}, Palette::kWhite, 56);
        auto* object = slot->gameObject();
        // 180 / 256, about 0.7. It applies to the children too, so their sizes and fonts are given
        // in native units.
        const float scale = kIconSlot / kNativeIcon;
        object->transform()->SetLocalScale({scale, scale, 1});
        auto* icon = object->AddComponent<game::ChallengeMainMenuIcons>();
        icon->playChallenge = object->AddComponent<engine::Button>();
        auto* picture =
            SceneKit::Panel("Imagen", object, {0, 0}, {kNativeIcon, kNativeIcon}, Palette::kWhite, 56);
        picture->raycastTarget = false;
        picture->preserveAspect = true;
        icon->challengeImage = picture;
        auto* sweep = SceneKit::Panel("Brillo", object, {0, 0}, {kNativeIcon, kNativeIcon},
                                      Palette::kGround.WithAlpha(0.15f), 56);
        sweep->raycastTarget = false;
        icon->sweep = sweep->gameObject();
        // Comes after the picture and the sheen to lie over both, and takes no touches, which
        // leaves them to the slot's button.
        auto* cd =
            SceneKit::Panel("Enfriando", object, {0, 0}, {kNativeIcon, kNativeIcon}, Palette::kShade, 56)
                ->gameObject();
        cd->GetComponent<engine::Image>()->raycastTarget = false;
        icon->CDText =
            SceneKit::Label("Tiempo", cd, {0, 0}, {kNativeIcon, 100}, "", 56, Palette::kYellow, true);
        cd->SetActive(false);
        icon->CD = cd;
        icons.push_back(icon);
    }

    auto* frame = SceneKit::Panel(kBanner, tab, {0, bannerY}, {860, 258}, Palette::kInk.WithAlpha(0.35f), 32);
    auto* object = frame->gameObject();
    auto* loading = SceneKit::Label("Cargando", object, {0, 0}, {800, 80}, "Cargando…", 40,
                                    Palette::kWhite.WithAlpha(0.7f), true);
    // Over the loading text but fully transparent at first, so the text shows through.
    auto* picture = SceneKit::Panel("Imagen", object, {0, 0}, {860, 258}, engine::Color::clear(), 32);
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    auto* banner = object->AddComponent<game::Banner>();
    banner->image = picture;
    banner->loading = loading->gameObject();
    auto* button = object->AddComponent<engine::Button>();
    button->onClick.AddPersistent([banner] { banner->OpenUrl(); });
    return icons;
}

}  // namespace scenes
