#pragma once
// Season changes: the next version of a statistic starts, and every ranked player of the ended
// version receives a "TrofeoLeaderboard" item with "Position" (1-based rank) and "LeadeboardName".
// The ended version stays readable by its number.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "server/game/economy/Statistics.h"
#include "server/store/Store.h"

namespace server {

class Economy;

struct SeasonResult {
    int endedVersion = 0;
    int newVersion = 0;
    size_t trophies = 0;
};

class Seasons {
  public:
    // Inside the caller's write transaction; the ranking learns the new version after commit.
    static SeasonResult StartNext(Economy& economy, Transaction& tx, const std::string& statistic,
                                  int64_t nowMs, AfterCommit& afterCommit);
    // In a transaction of its own.
    static SeasonResult StartNext(Economy& economy, const std::string& statistic);
    // Starts every season whose scheduled moment has passed, and takes over versions that another
    // process (the "new-season" sub-command) started. Answers the number of seasons started.
    static size_t RunDue(Economy& economy);
};

// Calls Seasons::RunDue about once a second on a thread of its own, until destroyed.
class SeasonRunner {
  public:
    explicit SeasonRunner(Economy& economy, int64_t periodMs = 1000);
    ~SeasonRunner();
    SeasonRunner(const SeasonRunner&) = delete;
    SeasonRunner& operator=(const SeasonRunner&) = delete;

  private:
    Economy& economy_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace server
