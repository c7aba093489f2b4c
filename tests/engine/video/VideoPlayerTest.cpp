/*
 * Runs the video player against real files and a local HTTP server, checking what it shows, when
 * it notifies and how fast it lets go. The fixture puts a player and an image that shares its
 * texture into a test world, and a recorder counts the player's events. Tests drive the world's
 * frames until a counter or the frame number moves, since decoding takes real time. Counters add
 * up across videos within a test, so a test either resets them or allows for the earlier ones.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/net/LoopbackServer.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "support/TestVideos.h"
#include "support/World.h"

using namespace engine;

namespace {

// Counts the player's notifications.
struct Recorder {
    int prepared = 0, ended = 0, errors = 0;
    void Prepared(VideoPlayer*) { ++prepared; }
    void Ended(VideoPlayer*) { ++ended; }
    void Error(VideoPlayer*, const std::string&) { ++errors; }
};

class VideoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Load([&](Scene&) {
            auto* object = GameObject::Create("Video");
            image = object->AddComponent<RawImage>();
            player = object->AddComponent<VideoPlayer>();
            image->texture = player->texture();
        });
        // The player keeps the address of `events`. Tests therefore reset the counters by
        // assigning to the same object, which leaves these subscriptions working.
        player->prepareCompleted.Add<&Recorder::Prepared>(&events);
        player->loopPointReached.Add<&Recorder::Ended>(&events);
        player->errorReceived.Add<&Recorder::Error>(&events);
    }
    // Waits for either outcome, so it returns true after an error as well, which spares a failing
    // source the whole timeout. A caller that must know the video is ready checks
    // `events.prepared` too. An error count left from earlier would end the wait at once.
    bool Prepare(const std::string& url) {
        player->url = url;
        player->Prepare();
        return world.RunUntilReal([&] { return player->isPrepared() || events.errors > 0; });
    }
    // Waits for one more end than had been counted at the call, so it also works for a replay.
    // Call it before the end can have been reached, or it waits for another one until the timeout.
    bool PlayToEnd(double timeout = 10) {
        const int before = events.ended;
        return world.RunUntilReal([&] { return events.ended > before; }, timeout);
    }

    test::World world;
    const test::TestVideos& videos = test::TestVideos::Get();
    VideoPlayer* player = nullptr;
    RawImage* image = nullptr;
    Recorder events;
};

TEST_F(VideoPlayerTest, PreparesShowsTheFirstFrameAndPlaysToTheEndOnce) {
    ASSERT_TRUE(Prepare(videos.withSound));
    EXPECT_EQ(events.prepared, 1);
    EXPECT_NEAR(player->length(), 2.0, 0.05);
    EXPECT_EQ(player->frameCount(), 20);
    ASSERT_TRUE(player->texture());
    EXPECT_EQ(image->texture, player->texture()) << "the texture bound before preparing is the one shown";
    EXPECT_EQ(player->texture()->width, 96);
    EXPECT_EQ(player->texture()->height, 160);
    EXPECT_EQ(player->frame(), 0);  // the first picture is there before playing
    // Copies, not references, since playing overwrites the texture's pixels and raises its
    // revision.
    const auto firstPixels = player->texture()->pixels;
    const auto firstRevision = player->texture()->revision;

    player->Play();
    EXPECT_TRUE(player->isPlaying());
    long lastFrame = 0;
    bool monotonic = true;
    // The condition doubles as a probe: it runs again and again during the wait and notes whether
    // the frame number ever went back.
    ASSERT_TRUE(world.RunUntilReal([&] {
        monotonic &= player->frame() >= lastFrame;
        lastFrame = player->frame();
        return events.ended > 0;
    }));
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(events.ended, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 19);
    EXPECT_GE(player->time(), 1.8);
    // Nineteen pictures follow the first. Asking for more than ten updates proves that playback
    // moved through them while leaving room for skipped frames on a slow machine.
    EXPECT_GT(player->texture()->revision, firstRevision + 10);
    EXPECT_NE(player->texture()->pixels, firstPixels);
    // Half a second more would reveal a second end notification or an unwanted restart.
    world.Advance(0.5);
    EXPECT_EQ(events.ended, 1);
}

// Calls `Play` without preparing first. A failure must still raise the end event, once, so that
// whoever waits for the video to finish is not left waiting, and must not report it as prepared.
TEST_F(VideoPlayerTest, SourcesThatCannotPlayReportAnErrorAndEndAPlayRequest) {
    test::LoopbackServer server;
    server.server().Get("/missing.mp4",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Start();
    for (const std::string& url : {server.Url("/missing.mp4"), videos.notAVideo, std::string(""),
                                   (videos.dir / "none.mp4").string()}) {
        events = {};
        player->url = url;
        player->Play();
        ASSERT_TRUE(world.RunUntilReal([&] { return events.errors > 0; })) << url;
        EXPECT_FALSE(player->isPrepared()) << url;
        EXPECT_EQ(events.ended, 1) << url;
        EXPECT_EQ(events.prepared, 0) << url;
        EXPECT_FALSE(player->error().empty()) << url;
        EXPECT_TRUE(world.LogContains("Video: cannot play " + url)) << url;
    }
}

TEST_F(VideoPlayerTest, OverHttpWithRangesSeeksAndACutOffStreamEndsEarly) {
    test::LoopbackServer server;
    ASSERT_TRUE(server.server().set_mount_point("/videos", videos.dir.string()));
    server.Start();

    ASSERT_TRUE(Prepare(server.Url("/videos/silent.mp4")));
    player->Play();
    // The seek is requested before any frame has run. At ten pictures a second, 1.0 s is frame 10,
    // and the upper bound of 13 leaves a few frames for the polling to notice.
    player->SetTime(1.0);
    ASSERT_TRUE(world.RunUntilReal([&] { return player->frame() >= 10; }));
    EXPECT_LE(player->frame(), 13);  // frames before the target are skipped, not shown
    EXPECT_TRUE(PlayToEnd());

    events = {};
    ASSERT_TRUE(Prepare(server.Url("/videos/cut.mp4")));
    ASSERT_EQ(events.prepared, 1);
    player->Play();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(PlayToEnd());
    // Tighter than the 10 s timeout of `PlayToEnd`: the cut must be taken as the end of the video,
    // not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(events.ended, 1);
}

TEST_F(VideoPlayerTest, SkippingToInfinityEndsOnTheNextFrameEvenInTheFirstSecond) {
    ASSERT_TRUE(Prepare(videos.silent));
    player->Play();
    world.Frames(3);
    player->SetTime(std::numeric_limits<double>::infinity());
    // Seeking does not raise the event from inside `SetTime`; the next frame does. The infinite
    // target is then limited to the video's length.
    EXPECT_EQ(events.ended, 0);
    world.Frames(1);
    EXPECT_EQ(events.ended, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), player->length());

    // Played again after its end, it starts over.
    player->Play();
    EXPECT_TRUE(PlayToEnd());
    EXPECT_EQ(events.ended, 2);
}

TEST_F(VideoPlayerTest, TwoVideosOneAfterTheOtherAndPauseHoldsThePicture) {
    ASSERT_TRUE(Prepare(videos.silent));
    player->Play();
    world.RunUntilReal([&] { return player->frame() >= 3; });
    player->Pause();
    EXPECT_TRUE(player->isPaused());
    const long held = player->frame();
    const double heldTime = player->time();
    // Long enough for about five pictures, had the video kept running.
    world.Advance(0.5);
    EXPECT_EQ(player->frame(), held);
    EXPECT_DOUBLE_EQ(player->time(), heldTime);

    ASSERT_TRUE(Prepare(videos.withSound));
    // The count includes the first video. Its end was never reached, so the single end expected
    // below belongs to the second one.
    EXPECT_EQ(events.prepared, 2);
    EXPECT_EQ(player->frame(), 0);
    player->Play();
    // The window minimised and restored: no frames run in between, and it plays on to its end.
    player->OnApplicationPause(true);
    player->OnApplicationPause(false);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(PlayToEnd());
    EXPECT_EQ(events.ended, 1);
}

// A server that sends the start of a video and then nothing more: the decoder blocks in a read.
TEST_F(VideoPlayerTest, LeavingTheScreenMidVideoStopsTheDecoderAtOnce) {
    test::LoopbackServer server;
    std::atomic<bool> release{false};
    std::string head;
    {
        std::ifstream in(videos.withSound, std::ios::binary);
        head.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t total = head.size();
    head.resize(total * 3 / 4);
    server.server().Get("/stall.mp4", [&](const httplib::Request&, httplib::Response& res) {
        // Announces the full length but holds only three quarters of it. For a file of 1000 bytes,
        // the first call at offset 0 writes 750; the next comes with offset 750 and stays in the
        // loop until `release` is set. Returning false then aborts the response.
        res.set_content_provider(total, "video/mp4", [&](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset < head.size()) return sink.write(head.data() + offset, head.size() - offset);
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return false;
        });
    });
    server.Start();
    ASSERT_TRUE(Prepare(server.Url("/stall.mp4")));
    player->Play();
    world.Advance(0.3);
    const auto started = std::chrono::steady_clock::now();
    // The time taken covers both the destroy call and the frame after it, so it counts the
    // teardown in whichever of the two it happens.
    engine::Destroy(player->gameObject());
    world.Frames(1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // Set only after the measurement, so the quick stop cannot be due to the server giving up. It
    // frees the handler's thread, which the server needs back to shut down.
    release = true;
}

}  // namespace
