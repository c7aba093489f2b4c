#pragma once
// One displayed row of a leaderboard: name, score, rank and the player's profile icon, over a
// loading indicator that shows while the row waits for data. Both boards fill their rows with it.
//
// The avatar URL a row receives is not a web address but the name of a built-in profile icon: the
// picture is the resource "Profile Icons/<name>", an empty name meaning "icono-trivo-01". A name
// with no such resource (or one that is no valid resource name) leaves the picture empty, and the
// image is then not drawn.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class LeaderboardSlot : public engine::Component {
  public:
    static constexpr const char* kIconFolder = "Profile Icons/";
    static constexpr const char* kDefaultIcon = "icono-trivo-01";

    engine::Text* nameSlot = nullptr;
    engine::Text* pointsText = nullptr;
    engine::Text* positionText = nullptr;
    engine::Image* portraitImage = nullptr;
    engine::GameObject* normalSlot = nullptr;
    engine::GameObject* loadingSweep = nullptr;

    // Sets the three texts and the picture, shows the normal content, hides the loading indicator
    // and shows the row.
    void SetSlot(const std::string& name, const std::string& points, const std::string& position,
                 const std::string& url);
    void SetProfilePicture(const std::string& url);
    // Shows the loading indicator; the texts stay as they were.
    void ResetSlot();

    // The resource path of an avatar name.
    [[nodiscard]] static std::string ProfileIconPath(const std::string& url);
};

}  // namespace game
