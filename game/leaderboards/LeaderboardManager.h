#pragma once
// The main board: the current season of the main statistic and, beside it, the previous season,
// each as a page of seven ranked rows plus the player's own row. Fetches only when
// UpdateLeaderboard is called (LeaderboardRefresh when the board comes into view, the page
// controls). Disabling it puts the current season's rows back into their loading state.
//
// Contracts beyond the fields' names:
// - A current-season page answer stores its statistic version in gameVersion, then refreshes the
//   previous season (gameVersion - 1). At version 0 no season has ended: the previous season's rows
//   and own row are hidden and noPreviousSeason is shown instead (never the current season twice).
// - emptyBoard is shown while the current season's first page comes back empty.
// - A failed page request repeats the same refresh with the shared back-off, without limit; a
//   failed own-row request falls back to the profile (name, "0", "-") and is not repeated.
// - A newer refresh of a list supersedes an older one still in flight or waiting to repeat: only
//   the newest request's answer fills the rows, so quick page taps never show a stale page.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class GameObject;
}
namespace services {
struct Error;
struct LeaderboardResult;
}  // namespace services

namespace game {

class LeaderboardSlot;

class LeaderboardManager : public engine::Component {
  public:
    static constexpr int kPageSize = 7;
    static constexpr const char* kMainStatistic = "Trivolta";

    int page = 0;
    int oldPage = 0;
    int gameVersion = 0;
    std::vector<LeaderboardSlot*> leaderSlots;
    LeaderboardSlot* ownLeaderSlot = nullptr;
    std::vector<LeaderboardSlot*> oldLeaderSlots;
    LeaderboardSlot* oldOwnLeaderSlot = nullptr;
    engine::GameObject* noPreviousSeason = nullptr;  // optional: "no season has ended yet"
    engine::GameObject* emptyBoard = nullptr;        // optional: the blank current season's message
    int leaderCount = 0;
    int leaderCountOLD = 0;
    int value = 0;
    int valueold = 0;

    LeaderboardManager();
    ~LeaderboardManager() override;

    // The current season of the statistic, then its previous season.
    void UpdateLeaderboard(const std::string& leaderboardName);
    // The previous-season list, read from the given statistic version.
    void UpdateLeaderboard(const std::string& leaderboardName, int version);
    void GetPlayerScore(const std::string& leaderboardName);
    void GetPlayerScore(const std::string& leaderboardName, int version);
    // Page moves; none of them fetches.
    void PageUp();
    void PageDown();
    void PageUpOLD();
    void PageDownOLD();
    void ResetLeader();

    void OnDisable() override;

  private:
    void ShowPreviousSeason(bool ended);
    // One season's list: the board's own fields it fills, and its requests.
    struct Season {
        Season(std::vector<LeaderboardSlot*>* s, LeaderboardSlot** o, int* p, int* c, int* v)
            : slots(s), own(o), page(p), count(c), noEntryValue(v) {}
        std::vector<LeaderboardSlot*>* slots;
        LeaderboardSlot** own;
        int* page;
        int* count;
        int* noEntryValue;
        unsigned pageRequest = 0;
        unsigned ownRequest = 0;
        engine::Backoff retry;
    };

    void RequestPage(Season& season, const std::string& leaderboardName, std::optional<int> version);
    void RequestOwn(Season& season, const std::string& leaderboardName, std::optional<int> version);
    void RequestProfile(Season& season, unsigned ownRequest);

    Season current_;
    Season previous_;
};

}  // namespace game
