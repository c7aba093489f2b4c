#pragma once
// The challenge selector of the leaderboard tab: one ChallengeLeaderboardButton per challenge of
// the cached title data that has its own leaderboard, in the title data's order. Choosing one
// shows its picture and name on the challenge board, binds the board's page controls to it and
// fetches its board; the first challenge is chosen when none is. Rebuilt on every interface
// refresh (GameEvents::OnRefreshUI), and on the first frame the title data is there; a rebuild
// fetches only when it changes the choice while the selector is on view.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class ChallengeLeaderboardButton;
class LeaderboardChallenges;

class LeaderboardChallengeSelector : public engine::Component {
  public:
    LeaderboardChallenges* board = nullptr;
    engine::Transform* container = nullptr;
    // Builds one item; the object it returns carries a ChallengeLeaderboardButton.
    engine::Prefab buttonPrefab;
    // Shown instead of the board when no challenge has a leaderboard.
    engine::GameObject* emptyState = nullptr;
    engine::GameObject* boardView = nullptr;
    // Tints of the items' button faces.
    engine::Color normalColor = engine::Color::white();
    engine::Color selectedColor = engine::Color::white();

    std::vector<ChallengeLeaderboardButton*> buttons;
    std::string selected;

    // Rebuilds the items from the cached title data; keeps the chosen challenge when it is still
    // listed.
    void Populate();
    // The player's choice: shows the challenge and fetches its board.
    void Select(const std::string& challengeName);
    // Fetches the chosen challenge's board again.
    void Refresh();

    void Awake() override;
    void Start() override { Populate(); }
    void Update() override;

  private:
    [[nodiscard]] ChallengeLeaderboardButton* Find(const std::string& challengeName) const;
    // Marks, shows and binds the challenge without fetching; false when it is not listed.
    bool Choose(const std::string& challengeName);
    std::vector<std::string> names_;  // the challenge of each item
    bool populated_ = false;
    engine::ScopedConnection onRefresh_;
};

}  // namespace game
