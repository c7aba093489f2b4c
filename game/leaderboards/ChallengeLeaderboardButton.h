#pragma once
// One item of the challenge selector of the leaderboard tab: a challenge's picture and title over
// a button.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Texture.h"

namespace engine {
class Button;
class RawImage;
class Text;
}  // namespace engine

namespace game {

class ChallengeLeaderboardButton : public engine::Component {
  public:
    engine::RawImage* rawImage = nullptr;
    engine::Text* titleText = nullptr;
    engine::Button* buttonChallenge = nullptr;

    void SetImage(engine::TexturePtr picture);
    void SetName(const std::string& text);
    // The picture shown; nullptr before one was set.
    [[nodiscard]] engine::TexturePtr GetImage() const;
};

}  // namespace game
