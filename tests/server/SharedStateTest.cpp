// What server processes share besides the database: windowed counters and the change feed, in
// memory and over a real Redis (two clients stand for two processes).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/store/ChangeFeed.h"
#include "server/store/Counters.h"
#include "server/store/RedisClient.h"
#include "server/store/Store.h"
#include "support/RedisProcess.h"

namespace {

using namespace std::chrono_literals;

TEST(Counters, AWindowCountsFromItsFirstIncrementAndEndsOnTime) {
    int64_t now = 1'000;
    // The clock is a lambda over now, so the test moves time by changing that variable.
    auto counters = server::MakeMemoryCounters([&] { return now; });
    EXPECT_EQ(counters->Increment("login:ana", 500), 1);
    now += 499;
    // The window opened at 1000 and lasts 500. At 1499 the second increment still falls inside it
    // and does not extend it, so 1 ms remains, and at 1500 the count is gone.
    EXPECT_EQ(counters->Increment("login:ana", 500), 2);
    EXPECT_EQ(counters->Get("login:ana"), 2);
    EXPECT_EQ(counters->RemainingMs("login:ana"), 1);
    // A key that was never incremented reads as zero, with no time left.
    EXPECT_EQ(counters->Get("login:bea"), 0);
    EXPECT_EQ(counters->RemainingMs("login:bea"), 0);
    now += 1;
    EXPECT_EQ(counters->Get("login:ana"), 0);
    EXPECT_EQ(counters->RemainingMs("login:ana"), 0);
    EXPECT_EQ(counters->Increment("login:ana", 500), 1);
    counters->Reset("login:ana");
    EXPECT_EQ(counters->Get("login:ana"), 0);
}

TEST(Counters, RedisCountsOneWindowForEveryProcess) {
    auto redis = test::RedisProcess::Start();
    if (!redis) GTEST_SKIP() << "redis-server is not installed";
    server::RedisClient a(server::RedisAddress::Parse(redis->url()), 2);
    server::RedisClient b(server::RedisAddress::Parse(redis->url()), 2);
    auto first = server::MakeRedisCounters(a);
    auto second = server::MakeRedisCounters(b);
    EXPECT_EQ(first->Increment("login:ana", 300), 1);
    // The second client continues the first one's count, so the window lives in Redis and not in
    // either client.
    EXPECT_EQ(second->Increment("login:ana", 300), 2);
    EXPECT_EQ(first->Get("login:ana"), 2);
    EXPECT_GT(second->RemainingMs("login:ana"), 0);
    EXPECT_LE(second->RemainingMs("login:ana"), 300);
    EXPECT_EQ(second->RemainingMs("login:bea"), 0);
    // Redis runs on real time, so the test has to sleep past the 300 ms window.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(second->Get("login:ana"), 0);
    EXPECT_EQ(second->Increment("login:ana", 300), 1);
    first->Reset("login:ana");
    EXPECT_EQ(second->Get("login:ana"), 0);
}

TEST(RedisAddress, ParsesTheFormsItTakesAndRefusesTheRest) {
    const auto tcp = server::RedisAddress::Parse("redis://cache.local:6380/2");
    EXPECT_EQ(tcp.host, "cache.local");
    EXPECT_EQ(tcp.port, 6380);
    EXPECT_EQ(tcp.database, 2);
    // The port falls back to 6379 when the address leaves it out.
    EXPECT_EQ(server::RedisAddress::Parse("redis://127.0.0.1").port, 6379);
    EXPECT_EQ(server::RedisAddress::Parse("unix:///tmp/r.sock").socket, "/tmp/r.sock");
    // Refused are a foreign scheme, a port that is not a number or is above 65535, credentials in
    // the address, a socket path that is not absolute, and a database that is not a number.
    for (const char* bad : {"http://x", "redis://h:port", "redis://h:99999", "redis://user:pw@h",
                            "unix://relative", "redis://h/db"}) {
        EXPECT_THROW((void)server::RedisAddress::Parse(bad), std::invalid_argument) << bad;
    }
}

// Waits for messages a feed delivers on its own thread.
struct Inbox {
    // Guards messages, which the feed's thread writes while the test reads.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> messages;
    void Add(const std::string& m) {
        {
            std::lock_guard lock(mutex);
            messages.push_back(m);
        }
        // Notifies after the lock is released, so a woken waiter can take the mutex at once.
        arrived.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        // The predicate also covers messages that came before the wait began. Returns false if
        // five seconds pass first.
        return arrived.wait_for(lock, 5s, [&] { return messages.size() >= count; });
    }
};

TEST(ChangeFeed, InMemoryDeliversToTheChannelsSubscribersUntilTheyLeave) {
    auto feed = server::MakeMemoryChangeFeed();
    // Declared before the subscription, whose callback refers to it, so it is destroyed after it.
    Inbox inbox;
    auto subscription =
        feed->Subscribe("save:1", [&](const std::string&, const std::string& m) { inbox.Add(m); });
    feed->Publish("save:1", "a");
    feed->Publish("save:2", "not mine");
    subscription.reset();
    feed->Publish("save:1", "after");
    // Read without waiting, so the in-memory feed must deliver before Publish returns. Neither the
    // other channel's message nor the one sent after leaving may appear.
    EXPECT_EQ(inbox.messages, std::vector<std::string>{"a"});
}

TEST(ChangeFeed, RedisReachesAnotherProcessAndSubscribesAgainAfterARestart) {
    auto redis = test::RedisProcess::Start();
    if (!redis) GTEST_SKIP() << "redis-server is not installed";
    server::RedisClient a(server::RedisAddress::Parse(redis->url()), 2);
    server::RedisClient b(server::RedisAddress::Parse(redis->url()), 2);
    auto publisher = server::MakeRedisChangeFeed(a);
    auto listener = server::MakeRedisChangeFeed(b);
    Inbox inbox;
    auto subscription = listener->Subscribe("save:7", [&](const std::string& channel, const std::string& m) {
        if (channel == "save:7") inbox.Add(m);
    });
    publisher->Publish("save:7", "first");
    publisher->Publish("save:8", "elsewhere");
    // Waits for the first message before the restart, which could otherwise lose it.
    ASSERT_TRUE(inbox.WaitFor(1));

    redis->RestartEmpty();
    // The listener subscribes again on its own; publish until it hears (messages before that are
    // missed, as the feed's contract says).
    bool heard = false;
    // Up to 100 tries of 50 ms each, about five seconds in all.
    for (int i = 0; i < 100 && !heard; ++i) {
        try {
            // Publishing may throw while Redis is coming back; such a try is dropped and the loop
            // goes on.
            publisher->Publish("save:7", "again");
        } catch (const server::StoreUnavailable&) {
        }
        std::unique_lock lock(inbox.mutex);
        // At least two, not exactly two, because several "again" messages may get through.
        heard = inbox.arrived.wait_for(lock, 50ms, [&] { return inbox.messages.size() >= 2; });
    }
    EXPECT_TRUE(heard);
    std::lock_guard lock(inbox.mutex);
    EXPECT_EQ(inbox.messages.front(), "first");
}

}  // namespace
