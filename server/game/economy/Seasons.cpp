/*
 * Ends a statistic's season and starts the next, either on request or when its weekly moment has
 * passed. The database holds the current version, and the in-memory index follows it through
 * callbacks that run after the commit. A background thread repeats the check of all schedules, and
 * each pass ends by copying newer versions from the database into the index.
 */
#include "server/game/economy/Seasons.h"

#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/game/economy/Catalogs.h"
#include "server/game/economy/Economy.h"
#include "server/game/economy/ItemInstances.h"

namespace server {

namespace {
constexpr const char* kDefaultTrophy = "Trofeo Leaderboard";
// The job lock of season changes: one process at a time ends a season and grants its trophies.
constexpr int64_t kSeasonJob = 0x7472697669610100;
}  // namespace

// Grants and version change share the caller's transaction, so a rollback undoes both. The caller
// must commit first and then run `afterCommit`.
SeasonResult Seasons::StartNext(Economy& economy, Transaction& tx, const std::string& statistic,
                                int64_t nowMs, AfterCommit& afterCommit) {
    SeasonResult result;
    // This also inserts the row of a statistic not written before, so the UPDATE below has a row
    // to change; such a statistic goes from version 0 to 1.
    result.endedVersion = economy.statistics().CurrentVersion(tx, statistic, nowMs);
    result.newVersion = result.endedVersion + 1;

    auto trophies = Catalogs::Items(tx, Catalogs::kTrophyVersion);
    // Only the first catalog item is used; with an empty catalog the default id is granted with an
    // empty display name.
    const std::string itemId = trophies.empty() ? kDefaultTrophy : trophies.front().itemId;
    const std::string displayName = trophies.empty() ? "" : trophies.front().displayName;
    // The ranking of the ended version as stored: this write transaction sees every committed score.
    auto ranked = tx.Query(
        "SELECT player_id FROM statistic_values WHERE statistic = ? AND version = ? "
        "ORDER BY value DESC, reached_seq ASC, player_id ASC",
        {statistic, static_cast<int64_t>(result.endedVersion)});
    int64_t position = 0;
    for (const auto& row : ranked) {
        // Equal values still get different positions, the earlier reached first: values 50, 50, 30
        // become 1, 2, 3.
        ++position;
        ItemInstances::Grant(
            tx, row.Int(0), itemId, displayName,
            CustomData{{"Position", std::to_string(position)}, {"LeadeboardName", statistic}}, nowMs);
    }
    result.trophies = ranked.size();
    tx.Execute("UPDATE statistics SET current_version = ?, season_started_ms = ? WHERE name = ?",
               {static_cast<int64_t>(result.newVersion), nowMs, statistic});
    // `statistic` and the version are captured by value because the callback outlives this call;
    // `economy` is held by reference and must still exist when it runs.
    afterCommit.push_back([&economy, statistic, version = result.newVersion] {
        economy.index().SetCurrentVersion(statistic, version);
    });
    return result;
}

SeasonResult Seasons::StartNext(Economy& economy, const std::string& statistic) {
    AfterCommit afterCommit;
    auto tx = economy.context().store().Begin(TxMode::Write);
    auto result = StartNext(economy, *tx, statistic, economy.context().NowMillis(), afterCommit);
    tx->Commit();
    // Reached only when Commit did not throw, so the index never learns a version that was not
    // stored.
    for (auto& f : afterCommit) f();
    return result;
}

size_t Seasons::RunDue(Economy& economy) {
    size_t started = 0;
    // One reading serves the whole pass. It is also stored as the season's start, so a schedule
    // that missed three weeks starts one season, not three: no scheduled moment at or before `now`
    // is later than that start.
    const int64_t now = economy.context().NowMillis();
    auto due = [&](Transaction& tx, const SeasonSchedule& schedule) {
        auto row =
            tx.QueryOne("SELECT season_started_ms FROM statistics WHERE name = ?", {schedule.statistic});
        // A statistic without a row is not due, so a schedule alone does not create one.
        return row && schedule.Due(row->Int(0), now);
    };
    for (const auto& schedule : economy.settings().seasons) {
        // Looked at first without the write lock, which the check takes about once a second.
        if (!due(*economy.context().store().Begin(TxMode::Read), schedule)) continue;
        AfterCommit afterCommit;
        // The check is repeated in this transaction because another process may have started the
        // season since the first look. On `continue` the transaction is dropped without a commit.
        auto tx = economy.context().store().Begin(TxMode::Write);
        // Another process holding the lock is changing seasons; this one takes over its versions
        // below once that committed. With the lock, `due` reads what the holder before committed.
        if (!tx->TryJobLock(kSeasonJob) || !due(*tx, schedule)) continue;
        auto result = StartNext(economy, *tx, schedule.statistic, now, afterCommit);
        tx->Commit();
        for (auto& f : afterCommit) f();
        ++started;
        ServerLog::Info("season " + std::to_string(result.newVersion) + " of \"" + schedule.statistic +
                        "\" started; " + std::to_string(result.trophies) + " trophies granted");
    }
    // A fresh read transaction, opened after the loop, sees this pass's commits and those of other
    // processes. The index is only moved forward, never back to a lower version.
    auto tx = economy.context().store().Begin(TxMode::Read);
    for (const auto& row : tx->Query("SELECT name, current_version FROM statistics")) {
        const int version = static_cast<int>(row.Int(1));
        if (economy.index().CurrentVersion(row.Text(0)) < version)
            economy.index().SetCurrentVersion(row.Text(0), version);
    }
    return started;
}

SeasonRunner::SeasonRunner(Economy& economy, int64_t periodMs) : economy_(economy) {
    thread_ = std::thread([this, periodMs] {
        std::unique_lock lock(mutex_);
        // The wait ends with false after `periodMs`, which runs a pass, or with true once `stop_`
        // is set, which ends the loop. The first pass therefore comes one period after
        // construction.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return stop_; })) {
            // Released during the pass so that the destructor can set `stop_` without waiting for
            // database work.
            lock.unlock();
            try {
                (void)Seasons::RunDue(economy_);
            } catch (const std::exception& e) {
                // An exception leaving the thread function would end the process; logged here, it
                // costs one pass and the next tries again.
                ServerLog::Error(std::string("season schedule: ") + e.what());
            }
            lock.lock();
        }
    });
}

SeasonRunner::~SeasonRunner() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Waits for a pass already running, so the thread no longer uses `economy_` or the members
    // when they go.
    thread_.join();
}

}  // namespace server
