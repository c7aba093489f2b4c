/*
 * Builds a closed loading screen and starts scene loads behind it. An outer holder that stays
 * active carries the UIScreen, while the shade inside it carries the visuals, the progress bar and
 * the LoadingScreen. The returned object is just two pointers and can be copied freely into
 * handlers.
 */
#include "scenes/LoadingOverlay.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/LoadingScreen.h"
#include "game/ui/UILoadingScreen.h"
#include "game/ui/UIScreen.h"
#include "game/widgets/LoadingIcon.h"
#include "scenes/SceneKit.h"

namespace scenes {

LoadingOverlay LoadingOverlay::Build(engine::GameObject* canvas) {
    auto* holder = SceneKit::Rect("Loading", canvas, {0, 0}, {0, 0});
    holder->transform()->SetAnchors({0, 0}, {1, 1});
    // With the anchors at the parent's corners, a size delta of zero means exactly the parent's
    // size.
    holder->transform()->SetSizeDelta({0, 0});
    auto* shade = SceneKit::Stretch("Pantalla Cargando", holder);
    shade->AddComponent<engine::Image>()->color = Palette::kGround.WithAlpha(0.94f);
    auto* group = shade->AddComponent<engine::CanvasGroup>();

    auto* badge = SceneKit::PictureOrShape("Icono Cargando", shade, {0, 160}, {300, 300}, "logo-trivolta",
                                           Palette::kMagenta, 150, false);
    badge->gameObject()->AddComponent<game::LoadingIcon>();
    SceneKit::Label("Texto", shade, {0, -120}, {900, 100}, "Cargando…", 56, Palette::kWhite, true);

    SceneKit::Panel("Barra Fondo", shade, {0, -260}, {700, 40}, Palette::kWhite.WithAlpha(0.2f), 20);
    auto* fill = SceneKit::Panel("Barra", shade, {0, -260}, {700, 40}, Palette::kYellow, 20);
    // Same place and size as the bar's background; the fill amount, not the width, shows the
    // progress, starting empty.
    fill->type = engine::Image::Type::Filled;
    fill->fillAmount = 0;
    auto* bar = shade->AddComponent<game::UILoadingScreen>();
    bar->loadingScreenFill = fill;
    bar->tips = {"Cada acierto seguido suma puntos de racha.",
                 "Cuanto antes respondas, más puntos de tiempo.",
                 "Los desafíos de las marcas tienen premios de verdad."};

    LoadingOverlay overlay;
    overlay.screen = holder->AddComponent<game::UIScreen>();
    overlay.screen->screenType = game::ScreenType::Loading;
    overlay.screen->screenObj = group;
    // On the shade: it hides its objects when the shade becomes visible.
    overlay.loading = shade->AddComponent<game::LoadingScreen>();
    shade->SetActive(false);
    return overlay;
}

void LoadingOverlay::LoadInBackground(const std::string& sceneName) const {
    // Shown before the load starts: the loading component sits on the shade, which Build leaves
    // inactive.
    screen->FadeIn(true, 0);
    loading->StartLevel(sceneName);
}

}  // namespace scenes
