#pragma once
// The list button of one challenge: its name, the sponsor picture (greyed while cooling down), a
// frame for each look, and the cooldown overlay with its countdown, which runs by itself on game
// time and takes off the time the app spent paused, as the main-menu icons do. While the countdown stands at
// zero the button is held in its available look and raises timeCompleted on every frame, so whatever is wired
// to it must tolerate repeated runs.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ChallengeButton : public engine::Component {
  public:
    engine::Button* currButton = nullptr;
    engine::Text* challengeName = nullptr;
    engine::Image* challengeImage = nullptr;
    engine::Image* frame = nullptr;
    // The frame's picture for each look; null keeps the frame's own picture and changes only its tint.
    engine::TexturePtr frameOn, frameOff;
    engine::Color frameOnColor = engine::Color::white();
    engine::Color frameOffColor = engine::Color::white();
    engine::GameObject* CD = nullptr;
    engine::Text* CDText = nullptr;
    engine::GameObject* sweep = nullptr;
    engine::ActionList<> timeCompleted;
    float timer = 0;
    engine::DateTime pauseDateTime;  // device-local, when the app was paused

    void FrameOn();
    // Starts the cooldown look with `time` seconds left.
    void FrameOff(float time);
    void SetChallengeName(const std::string& name);
    void SetChallengeImage(engine::TexturePtr image);

    void Update() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace game
