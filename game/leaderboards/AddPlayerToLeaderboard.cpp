/*
 * Submits a score of 0 for the main statistic, then reads the challenge list from fresh title data
 * and does the same for each challenge flagged TieneLeaderboard. The two steps are independent:
 * the challenge fetch starts without waiting for the first submission, and failures are not
 * repeated.
 */
#include "game/leaderboards/AddPlayerToLeaderboard.h"

#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/log/Log.h"
#include "game/core/TitleDataKeys.h"
#include "game/leaderboards/LeaderboardManager.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void AddPlayerToLeaderboard::AddToLeaderBoard() {
    UpdatePlayerHighscore(LeaderboardManager::kMainStatistic);
    LoadChallenge();
}

// Only the back end's presence is checked here, while LoadChallenge also asks for a session;
// without one, the main statistic is still sent.
void AddPlayerToLeaderboard::UpdatePlayerHighscore(const std::string& leaderboardname) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    // Nothing of the component is touched by the answer, so it is not bound to its life.
    backend->CallServerFunction(
        kFunction, {{"Leaderboardname", leaderboardname}, {"Playerscore", 0}}, [](const nlohmann::json&) {},
        [](const services::Error&) { engine::Log::Warning("TEST: Failed"); });
}

void AddPlayerToLeaderboard::LoadChallenge() {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend || !backend->IsSignedIn()) return;
    backend->FetchTitleData(engine::Guard(this,
                                          [this](const services::TextMap& data) {
                                              auto it = data.find(TitleDataKeys::kChallenges);
                                              if (it == data.end()) {
                                                  engine::Log::Info("No Data");
                                                  return;
                                              }
                                              // Replaces the list from any earlier call, so the
                                              // loop covers only the challenges in this answer.
                                              challenges =
                                                  engine::JsonHelper::FromJson<Challenges>(it->second);
                                              // Nombre serves as the statistic's name. Three
                                              // challenges with two flagged lead to two calls
                                              // here.
                                              for (const auto& challenge : challenges)
                                                  if (challenge.TieneLeaderboard)
                                                      UpdatePlayerHighscore(challenge.Nombre);
                                          }),
                            [](const services::Error&) {});
}

}  // namespace game
