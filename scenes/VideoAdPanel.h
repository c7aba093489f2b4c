#pragma once
// The full-screen panel a sponsor's video plays in: the picture, its progress bar, the skip button
// (offered by SkipVideo near the end) and the sponsor's link button. The root stays active so that
// its player can prepare while the panel is hidden; `screen` is shown only while a video plays.
#include <string>

namespace engine {
class Button;
class GameObject;
class VideoPlayer;
}  // namespace engine

namespace game {
class SkipVideo;
}

namespace scenes {

struct VideoAdPanel {
    static constexpr const char* kSkipButton = "Saltar (Button)";
    static constexpr const char* kLinkButton = "Mas Informacion (Button)";

    engine::GameObject* root = nullptr;
    engine::GameObject* screen = nullptr;
    engine::VideoPlayer* player = nullptr;
    game::SkipVideo* skip = nullptr;
    engine::Button* link = nullptr;

    // Built as the last child of `parent`, so that it covers everything built before it.
    static VideoAdPanel Build(engine::GameObject* parent, const std::string& name);
    // Shows the panel (skip hidden again) or hides it.
    void Show(bool shown) const;
};

}  // namespace scenes
