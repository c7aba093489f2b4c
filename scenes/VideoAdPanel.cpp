/*
 * Builds the object tree of a full-screen video panel, wires its parts together and hands back
 * pointers to those a caller drives. One VideoPlayer on the root feeds the picture's texture, the
 * progress slider and the skip component, so the three follow the same playback. Build leaves the
 * screen and both buttons inactive. Show then switches the screen, putting the skip button away
 * first when it opens.
 */
#include "scenes/VideoAdPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/SkipVideo.h"
#include "game/ads/VideoSlider.h"
#include "game/sound/SoundMixer.h"
#include "game/widgets/ScaleToFillScreen.h"
#include "scenes/SceneKit.h"

namespace scenes {
namespace {
constexpr float kDesignHeight = 1920;
}

VideoAdPanel VideoAdPanel::Build(engine::GameObject* parent, const std::string& name) {
    VideoAdPanel panel;
    panel.root = SceneKit::Stretch(name, parent);
    panel.root->transform()->SetAsLastSibling();
    panel.player = panel.root->AddComponent<engine::VideoPlayer>();
    panel.player->outputAudioMixerGroup = game::SoundMixer::Fx();

    panel.screen = SceneKit::Stretch("Pantalla", panel.root);
    panel.screen->AddComponent<engine::Image>()->color = engine::Color::FromHex(0x000000);
    // The picture is one unit square scaled to cover the view of a camera as tall as the design
    // (1920 units): on a wider screen it fills the width and crops above and below.
    auto* camera = panel.root->AddComponent<engine::Camera>();
    // The size is half the view's height, measured from the centre: 1920 / 2 = 960.
    camera->orthographicSize = kDesignHeight / 2;
    auto* surface = SceneKit::Rect("Video", panel.screen, {0, 0}, {1, 1});
    surface->AddComponent<game::ScaleToFillScreen>()->cam = camera;
    auto* picture = surface->AddComponent<engine::RawImage>();
    // The picture covers the whole screen, so it must not catch touches itself.
    picture->raycastTarget = false;
    picture->texture = panel.player->texture();

    // The progress bar along the bottom edge; it only shows, it cannot be dragged.
    auto* bar =
        SceneKit::Panel("Progreso", panel.screen, {0, -940}, {1080, 24}, Palette::kWhite.WithAlpha(0.3f), 0);
    auto* fill = SceneKit::Stretch("Relleno", bar->gameObject());
    fill->AddComponent<engine::Image>()->color = Palette::kMagenta;
    auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
    slider->fillRect = fill->transform();
    slider->SetInteractable(false);
    auto* progress = panel.screen->AddComponent<game::VideoSlider>();
    progress->videoPlayer = panel.player;
    progress->videoSlider = slider;

    auto* skipButton = SceneKit::Button(kSkipButton, panel.screen, {370, 840}, {280, 120}, "Saltar ›",
                                        Palette::kInk.WithAlpha(0.75f), Palette::kWhite);
    skipButton->gameObject()->SetActive(false);
    panel.skip = panel.screen->AddComponent<game::SkipVideo>();
    panel.skip->videoPlayer = panel.player;
    // The pointer is captured by value because the local variable is gone by the time the event
    // fires.
    panel.skip->skipAvailable.AddPersistent([skipButton] { skipButton->gameObject()->SetActive(true); });
    skipButton->onClick.AddPersistent<&game::SkipVideo::Skip>(panel.skip);

    panel.link = SceneKit::Button(kLinkButton, panel.screen, {0, -800}, {640, 140}, "Más información",
                                  Palette::kInk.WithAlpha(0.8f));
    panel.link->gameObject()->SetActive(false);
    panel.screen->SetActive(false);
    return panel;
}

// The struct keeps no pointer to the skip button, so it is looked up by the name Build gave it; if
// none is found, that step is passed over.
void VideoAdPanel::Show(bool shown) const {
    if (shown) {
        // An earlier video may have left the button active, and hiding the screen does not clear
        // the button's own flag.
        if (auto* skipButton = screen->transform()->Find(kSkipButton))
            skipButton->gameObject()->SetActive(false);
    }
    screen->SetActive(shown);
}

}  // namespace scenes
