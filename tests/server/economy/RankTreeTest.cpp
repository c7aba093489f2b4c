/*
 * Checks the ranking tree against plain sorted lists. Small hand-written boards fix the order, the
 * ranks and the page edges. Larger ones apply the same random work to the tree and to a map by
 * player, then sort the map's entries and compare. Trees filled by Build are held to the same
 * results as trees filled entry by entry, and must go on accepting updates. The random generators
 * have fixed seeds, so a failure repeats.
 */
#include "server/game/economy/RankTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace server {
namespace {

using Entry = RankTree::Entry;

// The order is written out here instead of borrowed from the tree, so a mistake in the tree's own
// comparison cannot hide.
std::vector<Entry> Sorted(const std::map<int64_t, Entry>& byPlayer) {
    std::vector<Entry> all;
    for (const auto& [id, e] : byPlayer) all.push_back(e);
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        if (a.value != b.value) return a.value > b.value;
        if (a.reachedSeq != b.reachedSeq) return a.reachedSeq < b.reachedSeq;
        // The player id settles what value and sequence leave equal. That makes the order total,
        // so a board has exactly one correct list.
        return a.playerId < b.playerId;
    });
    return all;
}

TEST(RankTree, RanksHighestFirstAndEqualValuesByWhoReachedThemFirst) {
    RankTree tree;
    // An entry is player, value, sequence: player 1 has 50 points, reached third.
    tree.Upsert({1, 50, 3});
    tree.Upsert({2, 80, 4});
    tree.Upsert({3, 50, 1});
    tree.Upsert({4, 10, 2});
    EXPECT_EQ(tree.Page(0, 10), (std::vector<Entry>{{2, 80, 4}, {3, 50, 1}, {1, 50, 3}, {4, 10, 2}}));
    EXPECT_EQ(tree.RankOf(3), 1u);
    EXPECT_EQ(tree.RankOf(1), 2u);
    // Reaching an equal value later ranks behind the one who was there first.
    tree.Upsert({4, 80, 5});
    // Upsert replaces player 4's entry of 10 points. The new 80 has sequence 5 and player 2's has
    // 4, so player 4 comes second.
    EXPECT_EQ(tree.RankOf(4), 1u);
    EXPECT_EQ(tree.RankOf(2), 0u);
    EXPECT_FALSE(tree.RankOf(99).has_value());
    // Four players hold ranks 0 to 3, so a start of 4 is just past the end.
    EXPECT_TRUE(tree.Page(4, 7).empty());
    EXPECT_EQ(tree.Page(3, 7).size(), 1u);
}

TEST(RankTree, EraseRemovesOnlyThatPlayer) {
    RankTree tree;
    // Values grow with the id, so the ranking is 5, 4, 3, 2, 1. Without player 3, player 2 moves
    // up from rank 3 to 2.
    for (int64_t id = 1; id <= 5; ++id) tree.Upsert({id, id * 10, id});
    EXPECT_TRUE(tree.Erase(3));
    EXPECT_FALSE(tree.Erase(3));
    EXPECT_EQ(tree.size(), 4u);
    EXPECT_FALSE(tree.Find(3).has_value());
    EXPECT_EQ(tree.RankOf(2), 2u);
    EXPECT_EQ(tree.RankOf(5), 0u);
}

// Every operation mixed at random, checked against a sorted copy after each step.
TEST(RankTree, AgreesWithASortedListUnderRandomWork) {
    std::mt19937 random(7);
    RankTree tree;
    std::map<int64_t, Entry> reference;
    int64_t seq = 0;
    for (int step = 0; step < 4000; ++step) {
        // With 300 ids over 4000 steps, many updates hit a player already present and some
        // erasures hit one who is absent.
        const int64_t player = random() % 300;
        const int action = static_cast<int>(random() % 10);
        if (action < 7) {
            // Few distinct values, so that ties are frequent.
            Entry e{player, static_cast<int64_t>(random() % 20), ++seq};
            tree.Upsert(e);
            reference[player] = e;
        } else {
            // The map's erase returns how many entries it removed, so the tree must report
            // correctly whether the player was there.
            EXPECT_EQ(tree.Erase(player), reference.erase(player) == 1);
        }
        // Sorting the reference is costly, so the full comparison runs every 50th step and after
        // the last one.
        if (step % 50 == 0 || step == 3999) {
            auto expected = Sorted(reference);
            ASSERT_EQ(tree.size(), expected.size());
            ASSERT_EQ(tree.Page(0, expected.size()), expected);
            for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(tree.RankOf(expected[i].playerId), i);
            // A remainder by zero is undefined, so an empty board gets start 0.
            const size_t start = expected.empty() ? 0 : random() % expected.size();
            auto page = tree.Page(start, 7);
            ASSERT_EQ(page, std::vector<Entry>(
                                expected.begin() + static_cast<long>(start),
                                expected.begin() + static_cast<long>(std::min(start + 7, expected.size()))));
        }
    }
}

TEST(RankTree, BuildGivesTheSameRanksAsInsertingOneByOne) {
    std::mt19937 random(11);
    std::vector<Entry> entries;
    // The values are unsorted and about 20 players share each one, so Build has to order the
    // entries and their ties itself.
    for (int64_t id = 0; id < 2000; ++id) entries.push_back({id, static_cast<int64_t>(random() % 100), id});
    RankTree built;
    built.Build(entries);
    RankTree inserted;
    for (const auto& e : entries) inserted.Upsert(e);
    ASSERT_EQ(built.size(), inserted.size());
    EXPECT_EQ(built.Page(0, 2000), inserted.Page(0, 2000));
    for (int64_t id = 0; id < 2000; id += 37) EXPECT_EQ(built.RankOf(id), inserted.RankOf(id));
    // A built tree keeps working under updates.
    built.Upsert({5, 1000, 5000});
    EXPECT_EQ(built.RankOf(5), 0u);
    // Player 5 leaves both trees, whatever value each held for him, so the remaining 1999 entries
    // must match again.
    EXPECT_TRUE(built.Erase(5));
    inserted.Erase(5);
    EXPECT_EQ(built.Page(0, 2000), inserted.Page(0, 2000));
}

// Large boards are built in runs on several threads: every rank, page and player lookup must come
// out as from one sorted list, across the runs' seams too.
TEST(RankTree, ABoardBuiltInParallelRunsRanksAsTheSortedList) {
    std::mt19937 random(17);
    std::map<int64_t, Entry> byPlayer;
    const int64_t players = (1 << 18) + 4321;
    std::vector<Entry> entries;
    // Ids are multiples of 3, which leaves gaps: player 1 is looked up below as one who is absent.
    for (int64_t id = 1; id <= players; ++id) {
        entries.push_back({id * 3, static_cast<int64_t>(random() % 5000), static_cast<int64_t>(random())});
        byPlayer[id * 3] = entries.back();
    }
    std::shuffle(entries.begin(), entries.end(), random);
    RankTree tree;
    tree.Build(entries);
    const auto sorted = Sorted(byPlayer);
    ASSERT_EQ(tree.size(), sorted.size());
    EXPECT_EQ(tree.Page(0, sorted.size()), sorted);
    for (size_t i = 0; i < sorted.size(); i += 997) {
        EXPECT_EQ(tree.RankOf(sorted[i].playerId), i);
        EXPECT_EQ(tree.Find(sorted[i].playerId), sorted[i]);
        const auto page = tree.Page(i, 7);
        EXPECT_TRUE(std::equal(page.begin(), page.end(), sorted.begin() + static_cast<ptrdiff_t>(i)));
    }
    EXPECT_FALSE(tree.Find(1).has_value());
    // Updates and erasures after the build.
    for (int n = 0; n < 2000; ++n) {
        const int64_t id = 3 * (1 + static_cast<int64_t>(random() % players));
        if (n % 5 == 0) {
            tree.Erase(id);
            byPlayer.erase(id);
        } else {
            // Sequences grow with n, so equal values among these updates rank in update order.
            // Built entries may carry larger ones, as the generator reaches 4294967295.
            const Entry e{id, static_cast<int64_t>(random() % 5000), 1'000'000'000 + n};
            tree.Upsert(e);
            byPlayer[id] = e;
        }
    }
    EXPECT_EQ(tree.Page(0, byPlayer.size()), Sorted(byPlayer));
}

}  // namespace
}  // namespace server
