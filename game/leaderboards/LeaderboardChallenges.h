#pragma once
// The challenge board: one challenge statistic at a time (the statistic is named like the
// challenge), as a page of ranked rows plus the player's own row, with its own next and previous
// page controls. Starts empty; fetches when a challenge is bound and its controls are used, or when
// UpdateLeaderboard is called. Its page size and stride are the number of row slots. Disabling it
// puts every row back into its loading state.
//
// Failed requests repeat with the shared back-off, without limit: the page through a whole
// refresh, the own row by itself (after filling it from the profile), the profile by itself. A
// newer refresh supersedes an older one still in flight or waiting to repeat, so switching
// challenges never shows the previous challenge's late answer.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Texture.h"
#include "engine/net/Backoff.h"

namespace engine {
class Button;
class RawImage;
class Text;
}  // namespace engine

namespace game {

class LeaderboardSlot;

class LeaderboardChallenges : public engine::Component {
  public:
    int page = 0;
    std::vector<LeaderboardSlot*> leaderSlots;
    LeaderboardSlot* ownLeaderSlot = nullptr;
    engine::Button* challengeUpButton = nullptr;
    engine::Button* challengeDownButton = nullptr;
    engine::RawImage* selectedChallenge = nullptr;
    engine::Text* selectedChallengeName = nullptr;
    int leaderCount = 0;
    int value = 0;

    void UpdateLeaderboard(const std::string& leaderboardName);
    void GetPlayerScore(const std::string& leaderboardName);
    // Page moves; neither fetches.
    void PageUp();
    void PageDown();
    // Rebinds the page controls (their run-time listeners are replaced) to page through the
    // challenge's board. Another challenge than the one bound before starts on page 0.
    void SetChallengeButtons(const std::string& challengeName);
    void SetChallengeShowup(const std::string& challengeName, engine::TexturePtr picture);
    void ResetLeader();

    void OnDisable() override;

  private:
    [[nodiscard]] int pageSize() const { return static_cast<int>(leaderSlots.size()); }
    void RequestProfile(unsigned ownRequest);

    std::string boundChallenge_;
    unsigned pageRequest_ = 0;
    unsigned ownRequest_ = 0;
    engine::Backoff pageRetry_;
    engine::Backoff ownRetry_;
    engine::Backoff profileRetry_;
};

}  // namespace game
