/*
 * Fetches the running season and the one before it through shared request functions, each working
 * on a Season that points at the board's fields for that list. A current page answer sets
 * gameVersion and starts the refresh of the previous season, so one call can fill both lists. Page
 * and own-row requests are numbered separately in each Season, and an answer with an outdated
 * number is dropped. Page failures repeat the whole refresh of that list, while own-row failures
 * go to the profile.
 */
#include "game/leaderboards/LeaderboardManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "game/leaderboards/LeaderboardRows.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "services/Error.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

// Each Season holds addresses of this object's own fields, so the component has to stay at one
// address, and a swapped argument would make one season's answers land in the other's fields.
LeaderboardManager::LeaderboardManager()
    : current_{&leaderSlots, &ownLeaderSlot, &page, &leaderCount, &value},
      previous_{&oldLeaderSlots, &oldOwnLeaderSlot, &oldPage, &leaderCountOLD, &valueold} {}

LeaderboardManager::~LeaderboardManager() = default;

void LeaderboardManager::OnDisable() {
    ResetLeader();
}

void LeaderboardManager::UpdateLeaderboard(const std::string& leaderboardName) {
    GetPlayerScore(leaderboardName);
    RequestPage(current_, leaderboardName, std::nullopt);
}

void LeaderboardManager::UpdateLeaderboard(const std::string& leaderboardName, int version) {
    GetPlayerScore(leaderboardName, version);
    RequestPage(previous_, leaderboardName, version);
}

void LeaderboardManager::GetPlayerScore(const std::string& leaderboardName) {
    RequestOwn(current_, leaderboardName, std::nullopt);
}

void LeaderboardManager::GetPlayerScore(const std::string& leaderboardName, int version) {
    RequestOwn(previous_, leaderboardName, version);
}

void LeaderboardManager::RequestPage(Season& season, const std::string& leaderboardName,
                                     std::optional<int> version) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    const unsigned request = ++season.pageRequest;
    // Told apart by address, since both seasons run through this code.
    const bool isCurrent = &season == &current_;
    backend->FetchLeaderboard(
        leaderboardName, *season.page * kPageSize, kPageSize, version,
        engine::Guard(
            this,
            [this, &season, request, isCurrent, leaderboardName](const services::LeaderboardResult& result) {
                if (request != season.pageRequest) return;
                season.retry.Reset();
                if (isCurrent) gameVersion = result.Version;
                LeaderboardRows::FillPage(*season.slots, result.Leaderboard);
                *season.count = static_cast<int>(result.Leaderboard.size()) + 1;
                // Stops the chain: the previous season's answer must not start a refresh of the
                // season before it.
                if (!isCurrent) return;
                // An empty later page does not count as an empty board.
                if (emptyBoard) emptyBoard->SetActive(result.Leaderboard.empty() && page == 0);
                ShowPreviousSeason(gameVersion >= 1);
                // Version 4 leads to a fetch of version 3; at version 0 there is nothing earlier,
                // and -1 is not asked for.
                if (gameVersion >= 1) UpdateLeaderboard(leaderboardName, gameVersion - 1);
            }),
        engine::Guard(this, [this, &season, request, leaderboardName, version](const services::Error& error) {
            if (request != season.pageRequest) return;
            engine::Log::Warning("Leaderboard: " + error.ToString());
            season.retry.Retry(engine::Guard(this, [this, &season, request, leaderboardName, version] {
                if (request != season.pageRequest) return;
                // Repeats through the public overloads, so the own row is asked for again and the
                // page number is read afresh, not kept from the failed request.
                if (version)
                    UpdateLeaderboard(leaderboardName, *version);
                else
                    UpdateLeaderboard(leaderboardName);
            }));
        }));
}

void LeaderboardManager::RequestOwn(Season& season, const std::string& leaderboardName,
                                    std::optional<int> version) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    const unsigned request = ++season.ownRequest;
    backend->FetchLeaderboardAroundPlayer(
        leaderboardName, 1, version,
        engine::Guard(this,
                      [this, &season, request](const services::LeaderboardResult& result) {
                          if (request != season.ownRequest) return;
                          if (!result.Leaderboard.empty()) {
                              LeaderboardRows::Fill(*season.own, result.Leaderboard.front());
                              return;
                          }
                          *season.noEntryValue = 0;
                          // The player has no entry on this board: the profile supplies the row
                          // under the same request number.
                          RequestProfile(season, request);
                      }),
        engine::Guard(this, [this, &season, request](const services::Error& error) {
            if (request != season.ownRequest) return;
            *season.noEntryValue = 0;
            engine::Log::Error("Leaderboard: " + error.ToString());
            // No repeat here; the own row is next asked for with the next refresh of this list.
            RequestProfile(season, request);
        }));
}

void LeaderboardManager::RequestProfile(Season& season, unsigned ownRequest) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->FetchPlayerProfile(engine::Guard(this,
                                              [&season, ownRequest](const services::PlayerProfile& profile) {
                                                  if (ownRequest != season.ownRequest) return;
                                                  LeaderboardRows::FillWithoutEntry(*season.own, profile);
                                              }),
                                engine::Guard(this, [&season, ownRequest](const services::Error& error) {
                                    if (ownRequest != season.ownRequest) return;
                                    *season.noEntryValue = 0;
                                    engine::Log::Error("Leaderboard: " + error.ToString());
                                }));
}

void LeaderboardManager::ShowPreviousSeason(bool ended) {
    if (noPreviousSeason) noPreviousSeason->SetActive(!ended);
    if (ended) return;
    // Requests still in flight for an older version must not fill the rows again.
    ++previous_.pageRequest;
    ++previous_.ownRequest;
    LeaderboardRows::FillPage(oldLeaderSlots, {});
    if (oldOwnLeaderSlot) oldOwnLeaderSlot->gameObject()->SetActive(false);
    // What an empty page would store, 0 rows plus 1, so PageUpOLD cannot move.
    leaderCountOLD = 1;
    oldPage = 0;
}

void LeaderboardManager::PageUp() {
    // leaderCount is the rows received plus one, so a full page of 7 gives 8 and moves on, while 6
    // rows give 7 and stay.
    if (leaderCount > kPageSize) ++page;
}

void LeaderboardManager::PageDown() {
    if (page > 0) --page;
}

void LeaderboardManager::PageUpOLD() {
    if (leaderCountOLD > kPageSize) ++oldPage;
}

void LeaderboardManager::PageDownOLD() {
    if (oldPage > 0) --oldPage;
}

void LeaderboardManager::ResetLeader() {
    // Touches the current season only; the previous season's rows keep what they show.
    LeaderboardRows::Reset(leaderSlots);
    if (ownLeaderSlot) ownLeaderSlot->ResetSlot();
}

}  // namespace game
