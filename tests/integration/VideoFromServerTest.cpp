// The video player against the real trivia-server: its video route with byte ranges serves a clip
// that prepares, seeks and plays to its end, and a missing clip ends cleanly.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "support/TestServer.h"
#include "support/TestVideos.h"
#include "support/World.h"

TEST(VideoFromServer, PreparesSeeksAndPlaysAClipOfTheVideoRouteAndAMissingOneEndsCleanly) {
    test::TestServer server;
    // The clip goes into the server's own asset folder under the name that the URL below asks for.
    std::filesystem::copy_file(test::TestVideos::Get().withSound,
                               server.dir() / "assets" / "videos" / "anuncio.mp4");
    test::World world;
    engine::VideoPlayer* player = nullptr;
    world.Load([&](engine::Scene&) {
        player = engine::GameObject::Create("Video")->AddComponent<engine::VideoPlayer>();
    });
    int ended = 0, errors = 0;
    // Both handlers count instead of setting a flag, so a repeated end or error would show in the
    // numbers.
    auto endConnection = player->loopPointReached.Connect([&](engine::VideoPlayer*) { ++ended; });
    auto errorConnection =
        player->errorReceived.Connect([&](engine::VideoPlayer*, const std::string&) { ++errors; });

    player->url = server.baseUrl() + "/videos/anuncio.mp4";
    player->Prepare();
    ASSERT_TRUE(world.RunUntilReal([&] { return player->isPrepared(); }));
    EXPECT_EQ(player->frameCount(), 20);
    player->Play();
    // Frame 15 at 1.5 s means ten frames a second, so the 20 frames last 2 s and the seek leaves
    // about half a second to play.
    player->SetTime(1.5);
    ASSERT_TRUE(world.RunUntilReal([&] { return player->frame() >= 15; }));
    // The upper bound allows for frames played between two polls, while a seek that jumped to the
    // end would fail.
    EXPECT_LE(player->frame(), 17);
    ASSERT_TRUE(world.RunUntilReal([&] { return ended == 1; }));

    // The same player is reused without Prepare(), so Play() itself has to meet the missing file.
    // The end count goes from 1 to 2 along with the first error.
    player->url = server.baseUrl() + "/videos/ninguno.mp4";
    player->Play();
    ASSERT_TRUE(world.RunUntilReal([&] { return errors == 1; }));
    EXPECT_EQ(ended, 2) << "a play that cannot start ends, so no screen waits for it";
    EXPECT_FALSE(player->isPrepared());
}
