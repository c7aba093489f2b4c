#pragma once
// A game the app was closed in is not lost: the quiz keeps the game's submission, as it stands,
// after every answer (Keep) and drops it once the back end has scored the game (Forget). On the next
// start this component, on the home screen, submits what was kept: the back end still holds the
// game open and scores it as played so far, paying a challenge's reward too; then the player is
// told, with the points it made. The main game's entry waits while that submission runs (Busy), so
// that it never scores a newly opened game with the old answers. A submission that fails is
// repeated with the shared back-off, without limit, as the quiz's own.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace game {

class UnfinishedGame : public engine::Component {
  public:
    // Told with the message for the player when a kept game has been scored.
    engine::ActionList<const std::string&> scored;

    // Stores the argument of the game's submission ({"Leaderboardname", "Racha", "Tiempo"}).
    static void Keep(const nlohmann::json& submission);
    static void Forget();
    // Whether a kept game is being submitted.
    [[nodiscard]] static bool Busy();
    // The text for a kept game scored with `points` in all.
    [[nodiscard]] static std::string Message(const std::string& leaderboardName, long long points);

    void Start() override;

  private:
    void Submit(const nlohmann::json& submission);
    engine::Backoff retry_;
};

}  // namespace game
