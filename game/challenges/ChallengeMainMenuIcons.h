#pragma once
// The main-menu icon of one of the first four challenges: its picture, a cooldown overlay and a
// countdown that runs on game time and, unlike the list button's, also counts the time the app
// spent paused (measured on the device's clock, whole seconds).
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Texture.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ChallengeMainMenuIcons : public engine::Component {
  public:
    engine::Button* playChallenge = nullptr;
    engine::Image* challengeImage = nullptr;
    engine::GameObject* CD = nullptr;
    engine::GameObject* sweep = nullptr;
    engine::Text* CDText = nullptr;
    float timer = 0;
    engine::DateTime pauseDateTime;
    // Carried for the layouts; never raised.
    engine::ActionList<> timeCompleted;

    void FrameOn();
    void FrameOff(float time);
    // Shows the picture at its native size.
    void SetChallengeImage(engine::TexturePtr image);

    void Update() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace game
