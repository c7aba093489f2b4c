/*
 * Fetches one page of a challenge statistic and the player's own row as two independent request
 * chains, and repeats what fails. UpdateLeaderboard starts both; the own row falls back to
 * RequestProfile when the player has no entry or the request fails. Each chain draws numbers from
 * its own counter, pageRequest_ or ownRequest_, and an answer or repeat whose number is no longer
 * the latest is dropped. SetChallengeButtons has to run when the challenge changes, because the
 * page controls' listeners capture its name.
 */
#include "game/leaderboards/LeaderboardChallenges.h"

#include <utility>

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/LeaderboardRows.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void LeaderboardChallenges::OnDisable() {
    ResetLeader();
}

void LeaderboardChallenges::UpdateLeaderboard(const std::string& leaderboardName) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    // Asked for before the slot check, so the own row loads even on a board without page rows.
    GetPlayerScore(leaderboardName);
    const int size = pageSize();
    if (size == 0) return;
    // Taken per call, so a second tap during a request makes the first answer stale: with 5 in
    // flight, the next call sets 6 and answer 5 is ignored.
    const unsigned request = ++pageRequest_;
    // The offset is in rows: with 10 slots, page 2 starts at offset 20.
    backend->FetchLeaderboard(
        leaderboardName, page * size, size, std::nullopt,
        engine::Guard(this,
                      [this, request](const services::LeaderboardResult& result) {
                          if (request != pageRequest_) return;
                          pageRetry_.Reset();
                          LeaderboardRows::FillPage(leaderSlots, result.Leaderboard);
                          leaderCount = static_cast<int>(result.Leaderboard.size());
                      }),
        engine::Guard(this, [this, request, leaderboardName](const services::Error& error) {
            if (request != pageRequest_) return;
            engine::Log::Warning("Leaderboard: " + error.ToString());
            pageRetry_.Retry(engine::Guard(this, [this, request, leaderboardName] {
                // Checked again after the wait, since a newer refresh may have started meanwhile.
                // The repeat reads page afresh and asks for the own row too.
                if (request == pageRequest_) UpdateLeaderboard(leaderboardName);
            }));
        }));
}

void LeaderboardChallenges::GetPlayerScore(const std::string& leaderboardName) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    const unsigned request = ++ownRequest_;
    backend->FetchLeaderboardAroundPlayer(
        leaderboardName, 1, std::nullopt,
        engine::Guard(this,
                      [this, request](const services::LeaderboardResult& result) {
                          if (request != ownRequest_) return;
                          ownRetry_.Reset();
                          if (!result.Leaderboard.empty()) {
                              LeaderboardRows::Fill(ownLeaderSlot, result.Leaderboard.front());
                              return;
                          }
                          value = 0;
                          RequestProfile(request);
                      }),
        engine::Guard(this, [this, request, leaderboardName](const services::Error& error) {
            if (request != ownRequest_) return;
            value = 0;
            engine::Log::Error("Leaderboard: " + error.ToString());
            // The profile fills the row while the repeat waits; the repeat takes a new number, so
            // a profile answer still in flight is then dropped.
            RequestProfile(request);
            ownRetry_.Retry(engine::Guard(this, [this, request, leaderboardName] {
                if (request == ownRequest_) GetPlayerScore(leaderboardName);
            }));
        }));
}

// Works under the number of the own-row request it stands in for and draws none itself, so a newer
// GetPlayerScore also cancels the profile's answer and its repeats.
void LeaderboardChallenges::RequestProfile(unsigned ownRequest) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->FetchPlayerProfile(engine::Guard(this,
                                              [this, ownRequest](const services::PlayerProfile& profile) {
                                                  if (ownRequest != ownRequest_) return;
                                                  profileRetry_.Reset();
                                                  LeaderboardRows::FillWithoutEntry(ownLeaderSlot, profile);
                                              }),
                                engine::Guard(this, [this, ownRequest](const services::Error& error) {
                                    if (ownRequest != ownRequest_) return;
                                    value = 0;
                                    engine::Log::Error("Leaderboard: " + error.ToString());
                                    profileRetry_.Retry(engine::Guard(this, [this, ownRequest] {
                                        if (ownRequest == ownRequest_) RequestProfile(ownRequest);
                                    }));
                                }));
}

void LeaderboardChallenges::PageUp() {
    // A full page is taken as a sign that more rows follow: with 10 slots, 10 rows received allow
    // the move and 9 do not.
    if (pageSize() > 0 && leaderCount >= pageSize()) ++page;
}

void LeaderboardChallenges::PageDown() {
    if (page > 0) --page;
}

void LeaderboardChallenges::SetChallengeButtons(const std::string& challengeName) {
    // Another challenge's board starts on its first page; the same one keeps its page.
    if (challengeName != boundChallenge_) page = 0;
    boundChallenge_ = challengeName;
    if (challengeUpButton) {
        // Listeners add up, so without this a tap would also page and fetch for the challenges
        // bound earlier.
        challengeUpButton->onClick.RemoveAllListeners();
        challengeUpButton->onClick.AddListener(engine::Guard(this, [this, challengeName] {
            PageUp();
            UpdateLeaderboard(challengeName);
        }));
    }
    if (challengeDownButton) {
        challengeDownButton->onClick.RemoveAllListeners();
        challengeDownButton->onClick.AddListener(engine::Guard(this, [this, challengeName] {
            PageDown();
            UpdateLeaderboard(challengeName);
        }));
    }
}

void LeaderboardChallenges::SetChallengeShowup(const std::string& challengeName, engine::TexturePtr picture) {
    if (selectedChallenge) selectedChallenge->texture = std::move(picture);
    if (selectedChallengeName) selectedChallengeName->SetText(challengeName);
}

void LeaderboardChallenges::ResetLeader() {
    LeaderboardRows::Reset(leaderSlots);
    if (ownLeaderSlot) ownLeaderSlot->ResetSlot();
}

}  // namespace game
