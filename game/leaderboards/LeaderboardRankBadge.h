#pragma once
// The rank badge of a leaderboard row: gold, silver and bronze behind ranks 1 to 3, the plain
// colour behind every other rank. Follows the rank text of its row, whoever sets it.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LeaderboardRankBadge : public engine::Component {
  public:
    engine::Text* positionText = nullptr;
    engine::Image* badge = nullptr;
    std::array<engine::Color, 3> podiumColors{
        engine::Color::FromHex(0xFFC83D), engine::Color::FromHex(0xC9CED8), engine::Color::FromHex(0xE39A62)};
    engine::Color plainColor = engine::Color::FromHex(0xEDE4FA);
    engine::Color podiumTextColor = engine::Color::FromHex(0x2A0E52);
    engine::Color plainTextColor = engine::Color::FromHex(0x2A0E52);

    void LateUpdate() override;

  private:
    std::string shown_;
    bool painted_ = false;
};

}  // namespace game
