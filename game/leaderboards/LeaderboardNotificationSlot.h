#pragma once
// One row of the leaderboard-result notifications: the medal, the rank and the board's name.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Texture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LeaderboardNotificationSlot : public engine::Component {
  public:
    engine::TexturePtr goldMedal;
    engine::TexturePtr silverMedal;
    engine::TexturePtr bronceMedal;
    engine::Image* medal = nullptr;
    engine::Text* position = nullptr;
    engine::Text* challengeName = nullptr;

    void SetPosition(const std::string& pos);
    void SetChallengeName(const std::string& name);
    // Each puts its picture into `medal`.
    void GoldMedal();
    void SilverMedal();
    void BronceMedal();
};

}  // namespace game
