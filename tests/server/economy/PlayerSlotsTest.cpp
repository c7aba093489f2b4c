#include "server/game/economy/PlayerSlots.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace server {
namespace {

// Random sets, erasures and growth against a standard map: every probe run stays intact after a
// backward shift, however the runs wrap around the end of the table.
TEST(PlayerSlots, AgreesWithAMapThroughSetsErasuresAndGrowth) {
    PlayerSlots slots;
    std::unordered_map<int64_t, uint32_t> model;
    std::mt19937_64 random(21);
    for (int step = 0; step < 200'000; ++step) {
        const int64_t player = static_cast<int64_t>(random() % 5'000) - 100;
        if (random() % 3 == 0) {
            EXPECT_EQ(slots.Erase(player), model.erase(player) == 1) << step;
        } else {
            const auto node = static_cast<uint32_t>(random() % 1'000'000);
            slots.Set(player, node);
            model[player] = node;
        }
        if (step % 997 == 0) {
            ASSERT_EQ(slots.size(), model.size());
            for (int64_t p = -100; p < 4'900; ++p) {
                auto it = model.find(p);
                ASSERT_EQ(slots.Find(p), it == model.end() ? PlayerSlots::kNone : it->second) << p;
            }
        }
    }
    slots.Clear();
    EXPECT_EQ(slots.Find(1), PlayerSlots::kNone);
}

}  // namespace
}  // namespace server
