/*
 * Checks the growing limits between repeated attempts and the scheduling of the repeats
 * themselves. NextLimit only looks at the current upper limit, while NextWait draws a wait within
 * it and moves on to the next, so a limit must be read before its wait is taken. Retry uses up one
 * wait in the same way and runs its callback once that time has passed in the world.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/net/Backoff.h"
#include "support/World.h"

using namespace engine;

TEST(Backoff, UnboundedLimitsStartAtOnceThenDoubleUpToFifteenSeconds) {
    test::World world;
    Backoff backoff;
    std::vector<double> limits;
    for (int i = 0; i < 10; ++i) {
        limits.push_back(backoff.NextLimit());
        double wait = backoff.NextWait();
        EXPECT_GE(wait, 0);
        EXPECT_LE(wait, limits.back());
    }
    EXPECT_EQ(limits, (std::vector<double>{0, 0.25, 0.5, 1, 2, 4, 8, 15, 15, 15}));
    backoff.Reset();
    EXPECT_EQ(backoff.NextLimit(), 0);
}

TEST(Backoff, BoundedLimitsDoubleFromAQuarterUpToTwoSeconds) {
    test::World world;
    Backoff backoff(Backoff::kBounded);
    std::vector<double> limits;
    for (int i = 0; i < 6; ++i) {
        limits.push_back(backoff.NextLimit());
        (void)backoff.NextWait();
    }
    EXPECT_EQ(limits, (std::vector<double>{0.25, 0.5, 1, 2, 2, 2}));
}

TEST(Backoff, RetryRunsTheFirstRepeatAtOnceAndLaterOnesAfterTheirWait) {
    test::World world;
    // A fixed seed makes the drawn waits the same on every run.
    Random::InitState(7);
    Backoff backoff;
    int attempts = 0;
    // The first limit is 0, so this callback runs inside Retry itself.
    backoff.Retry([&] { ++attempts; });
    EXPECT_EQ(attempts, 1);
    for (int repeat = 2; repeat <= 5; ++repeat) {
        const double limit = backoff.NextLimit();
        backoff.Retry([&] { ++attempts; });
        EXPECT_EQ(attempts, repeat - 1);
        // The wait may be anything up to the limit, so the whole limit has to pass, with two steps
        // to spare for the callback to be run.
        world.Advance(limit + 2 * test::World::kStep);
        EXPECT_EQ(attempts, repeat);
    }
}

TEST(Backoff, PendingRepeatsDieWithTheirBackoff) {
    test::World world;
    int attempts = 0;
    {
        Backoff backoff;
        (void)backoff.NextWait();
        // The wait taken above used up the limit of 0, so this repeat stays pending instead of
        // running at once.
        backoff.Retry([&] { ++attempts; });
        EXPECT_EQ(Backoff::pendingCount(), 1u);
    }
    EXPECT_EQ(Backoff::pendingCount(), 0u);
    // One second is more than the 0.25 limit, so a repeat that had survived would have run by now.
    world.Advance(1);
    EXPECT_EQ(attempts, 0);
}
