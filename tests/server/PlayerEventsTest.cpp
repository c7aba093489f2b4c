/*
 * Checks that a player's events are counted and erased correctly on the store engines listed in
 * test::kEngines. Events are recorded first and filed under their owners later by FileOwners, so
 * the tests mix filed and unfiled ones before counting or erasing. The fixture opens a store, each
 * test migrates it before use, and each helper then works in a transaction of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/core/PlayerEvents.h"
#include "server/store/CoreMigrations.h"
#include "support/StoreEngines.h"

namespace {

class PlayerEventsTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before a store is opened.
        if (IsSkipped()) return;
        store_ = Open();
    }
    void TearDown() override {
        // Closes the store before the base class cleans up. After a skip the pointer is null and
        // this does nothing.
        store_.reset();
        EngineTest::TearDown();
    }
    void Migrate(size_t steps) {
        const auto& all = server::CoreMigrations();
        // Applies the first steps migrations, which must not exceed the size of the list. A small
        // number followed by the full size upgrades a database as a newer server would.
        store_->Migrate({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(steps)});
    }
    int64_t AddPlayer(const std::string& name) {
        auto tx = store_->Begin(server::TxMode::Write);
        tx->Execute("INSERT INTO players (public_id, created_ms) VALUES (?, 0)", {name});
        // Reads the id back by name, so names must be unique within a test.
        const int64_t id = tx->QueryOne("SELECT id FROM players WHERE public_id = ?", {name})->Int(0);
        tx->Commit();
        return id;
    }
    void Record(int64_t player, int events) {
        auto tx = store_->Begin(server::TxMode::Write);
        for (int i = 0; i < events; ++i) events_.Record(*tx, player, "call", "{}", 0);
        tx->Commit();
    }
    template <typename Step>
    void Write(Step step) {
        auto tx = store_->Begin(server::TxMode::Write);
        step(*tx);
        tx->Commit();
    }
    int64_t Count(int64_t player) {
        auto tx = store_->Begin(server::TxMode::Read);
        // The count as PlayerEvents reports it, limited to "call" events. Rows asks the table
        // directly, so an erasure is checked without relying on the code under test.
        return server::PlayerEvents::Count(*tx, player, "call");
    }
    int64_t Rows(int64_t player) {
        auto tx = store_->Begin(server::TxMode::Read);
        return tx->QueryOne("SELECT COUNT(*) FROM events WHERE player_id = ?", {player})->Int(0);
    }

    std::unique_ptr<server::Store> store_;
    server::PlayerEvents events_;
};

// Events filed before an erasure and events still past the mark are found alike; when the erased
// player's events were the newest, the ids that come next are still counted and filed once.
TEST_P(PlayerEventsTest, AnErasureFindsFiledAndUnfiledEventsAndTheNextIdsStillCount) {
    Migrate(server::CoreMigrations().size());
    const int64_t ana = AddPlayer("ana"), bea = AddPlayer("bea");
    Record(ana, 3);
    Record(bea, 2);
    Write(server::PlayerEvents::FileOwners);
    Record(bea, 1);
    Record(ana, 2);  // the newest ids are ana's
    Write(server::PlayerEvents::FileOwners);
    Record(ana, 1);  // and one past the mark
    // Ana has 3 + 2 filed and 1 unfiled, bea 2 + 1, all filed.
    EXPECT_EQ(Count(ana), 6);
    EXPECT_EQ(Count(bea), 3);

    Write([&](server::Transaction& tx) { server::PlayerEvents::ErasePlayer(tx, ana); });
    EXPECT_EQ(Rows(ana), 0);
    EXPECT_EQ(Count(ana), 0);
    EXPECT_EQ(Count(bea), 3);

    Record(bea, 2);  // may take the ids ana's last events had
    EXPECT_EQ(Count(bea), 5);
    Write(server::PlayerEvents::FileOwners);
    // The second run finds nothing new and must not count anything twice: bea stays at 3 + 2 = 5.
    Write(server::PlayerEvents::FileOwners);
    EXPECT_EQ(Count(bea), 5);
    Write([&](server::Transaction& tx) { server::PlayerEvents::ErasePlayer(tx, bea); });
    EXPECT_EQ(Rows(bea), 0);
}

// A database of the earlier schema keeps its events, each found under its player.
TEST_P(PlayerEventsTest, EventsOfAnEarlierSchemaAreKeptAndFound) {
    // Stops at the fourth migration, so the rows below are written in the earlier schema, with
    // plain SQL in place of Record.
    Migrate(4);
    const int64_t ana = AddPlayer("ana");
    Write([&](server::Transaction& tx) {
        for (int i = 0; i < 3; ++i) {
            tx.Execute("INSERT INTO events (player_id, name, body, created_ms) VALUES (?, 'call', '{}', 0)",
                       {ana});
        }
    });
    Migrate(server::CoreMigrations().size());
    EXPECT_EQ(Count(ana), 3);
    // New events must add to the migrated ones, 3 + 1 = 4, and a later erasure must remove both
    // kinds.
    Record(ana, 1);
    EXPECT_EQ(Count(ana), 4);
    Write([&](server::Transaction& tx) { server::PlayerEvents::ErasePlayer(tx, ana); });
    EXPECT_EQ(Rows(ana), 0);
}

// Runs every TEST_P above once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, PlayerEventsTest, test::kEngines, test::EngineName);

}  // namespace
