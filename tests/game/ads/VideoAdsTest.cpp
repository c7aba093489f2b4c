/*
 * Plays real test videos through the ad components and checks what they raise, when they raise it
 * and what state the player is in at that moment. PlayVideoAd and LocalVideo both report the end
 * of a video, but the first stops the player before the event and the second after it. SkipVideo
 * and VideoSlider share one player, which the last test runs nearly to its end. Preparation and
 * playback are waited for with RunUntilReal, so a check on a prepared or finished video must come
 * after such a wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/LocalVideo.h"
#include "game/ads/PlayVideoAd.h"
#include "game/ads/SkipVideo.h"
#include "game/ads/VideoSlider.h"
#include "game/core/ChallengeInformation.h"
#include "services/Services.h"
#include "support/FakeAnalytics.h"
#include "support/TestVideos.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// A video player with its call-to-action widget, link button and the challenge's button.
struct AdFixture {
    // Declared before world, so it is destroyed after it and is still there while the scene's
    // components are torn down.
    test::FakeAnalytics analytics;
    test::World world;
    const test::TestVideos& videos = test::TestVideos::Get();
    engine::VideoPlayer* player = nullptr;
    game::PlayVideoAd* ad = nullptr;
    engine::Button* challengeButton = nullptr;
    std::vector<std::string> raised;

    AdFixture() {
        services::Services::Install({nullptr, &analytics, nullptr, nullptr});
        world.Load([&](engine::Scene&) {
            auto* root = GameObject::Create("Anuncio");
            player = root->AddComponent<engine::VideoPlayer>();
            ad = root->AddComponent<game::PlayVideoAd>();
            ad->videoPlay = player;
            ad->callToAction = GameObject::Create("Link", root->transform())->AddComponent<engine::Button>();
            challengeButton = GameObject::Create("Boton", root->transform())->AddComponent<engine::Button>();
        });
        ad->startEvent.AddListener([this] { raised.push_back("start"); });
        ad->videoEnded.AddListener([this] { raised.push_back("ended"); });
        // Records whether the player is still prepared at the instant of the event, which is the
        // only way the tests can see if stopping came before or after it.
        ad->videoEndedNoExit.AddListener(
            [this] { raised.push_back(player->isPrepared() ? "noExit (playing)" : "noExit (stopped)"); });
    }
    ~AdFixture() { services::Services::Install({}); }
    // Callers wrap this in ASSERT_TRUE, so a video that does not become prepared ends the test
    // before any check that depends on it.
    bool WaitPrepared() {
        return world.RunUntilReal([&] { return player->isPrepared(); });
    }
};

TEST(PlayVideoAd, TheButtonBecomesUsableWhenPreparedUnlessTheRewardWasTaken) {
    // A fresh fixture for each value keeps the button state and the logged events of the first
    // pass out of the second. With 0 the button becomes usable after preparation; with 1 it stays
    // disabled.
    for (int value : {0, 1}) {
        AdFixture f;
        f.ad->SetVideoInfo(f.videos.silent, "", f.challengeButton, value);
        EXPECT_FALSE(f.challengeButton->interactable()) << value;
        EXPECT_FALSE(f.ad->callToAction->gameObject()->activeSelf()) << "an empty link hides its button";
        EXPECT_TRUE(f.analytics.events.empty()) << "an empty link logs nothing";
        ASSERT_TRUE(f.WaitPrepared());
        EXPECT_EQ(f.challengeButton->interactable(), value == 0) << value;
        EXPECT_TRUE(f.ad->isSet);
    }
}

TEST(PlayVideoAd, PlaysToItsEndStoppingFirstAndOffersTheSponsorsLink) {
    AdFixture f;
    // Nothing has been set yet, so the call goes straight to the end event, with no "start" before
    // it.
    f.ad->StartVideo();
    EXPECT_EQ(f.raised, (std::vector<std::string>{"ended"})) << "an unprepared video is not played";
    // Emptied because the later comparison expects the exact list of events from the real
    // playback.
    f.raised.clear();

    f.ad->SetVideoInfo(f.videos.withSound, "https://marca.example/promo", f.challengeButton, 0);
    EXPECT_EQ(f.analytics.Count("Call to action Web Ad: https://marca.example/promo"), 1u);
    EXPECT_TRUE(f.ad->callToAction->gameObject()->activeSelf());
    f.ad->callToAction->Press();
    EXPECT_EQ(f.world.openedUrls().back(), "https://marca.example/promo");
    ASSERT_TRUE(f.WaitPrepared());

    f.ad->StartVideo();
    EXPECT_FLOAT_EQ(f.ad->transform()->localPosition().z, game::PlayVideoAd::kPlayingDepth);
    EXPECT_TRUE(f.player->isPlaying());
    // Two entries are awaited, the start and the end. The second must read "stopped", meaning the
    // player was no longer prepared when listeners ran.
    ASSERT_TRUE(f.world.RunUntilReal([&] { return f.raised.size() >= 2; }));
    EXPECT_EQ(f.raised, (std::vector<std::string>{"start", "noExit (stopped)"}));
    f.ad->SetDefault();
    EXPECT_FLOAT_EQ(f.ad->transform()->localPosition().z, game::PlayVideoAd::kRestingDepth);
}

TEST(LocalVideo, PreparesTheChallengesVideoAndRaisesTheEndBeforeStopping) {
    AdFixture f;
    game::ChallengeInformation info;
    info.linkVideo = f.videos.silent;
    game::LocalVideo* local = nullptr;
    std::vector<std::string> raised;
    f.world.Load([&](engine::Scene&) {
        auto* root = GameObject::Create("Video Desafio");
        auto* player = root->AddComponent<engine::VideoPlayer>();
        local = root->AddComponent<game::LocalVideo>();
        local->videoPlay = player;
        // The challenge data is assigned before the first frame runs, and the component takes the
        // video to prepare from it; the test never sets the player's url itself.
        local->info = &info;
        local->callToAction = GameObject::Create("Link", root->transform())->AddComponent<engine::Button>();
    });
    local->videoEndedNoExit.AddListener(
        [&] { raised.push_back(local->videoPlay->isPrepared() ? "noExit (playing)" : "noExit (stopped)"); });
    local->videoEnded.AddListener([&] { raised.push_back("ended"); });
    f.world.Frames(1);
    EXPECT_FALSE(local->callToAction->gameObject()->activeSelf());
    ASSERT_TRUE(f.world.RunUntilReal([&] { return local->videoPlay->isPrepared(); }));
    local->StartVideo();
    ASSERT_TRUE(f.world.RunUntilReal([&] { return !raised.empty(); }));
    // The opposite order to PlayVideoAd: listeners still find the player prepared, and the next
    // check shows it stopped afterwards.
    EXPECT_EQ(raised, (std::vector<std::string>{"noExit (playing)"}));
    EXPECT_FALSE(local->videoPlay->isPrepared());
    // The player is no longer prepared after its end, so a second start does not replay the video
    // but raises "ended" during the call itself.
    local->StartVideo();
    EXPECT_EQ(raised.back(), "ended");
}

TEST(SkipVideo, OffersTheSkipOnceFiveSecondsBeforeTheEndAndKeepsTheVideoPlaying) {
    AdFixture f;
    game::SkipVideo* skip = nullptr;
    game::VideoSlider* slider = nullptr;
    f.world.Load([&](engine::Scene&) {
        auto* root = GameObject::Create("Video");
        auto* player = root->AddComponent<engine::VideoPlayer>();
        skip = root->AddComponent<game::SkipVideo>();
        skip->videoPlayer = player;
        slider = root->AddComponent<game::VideoSlider>();
        slider->videoPlayer = player;
        slider->videoSlider = GameObject::Create("Barra", root->transform())->AddComponent<engine::Slider>();
    });
    auto* player = skip->videoPlayer;
    std::vector<double> offeredAt;
    // Stores the playback time of each offer, so both the number of offers and their moment can be
    // checked.
    skip->skipAvailable.AddListener([&] { offeredAt.push_back(player->time()); });
    player->url = f.videos.thirtySeconds;
    player->Play();
    ASSERT_TRUE(f.world.RunUntilReal([&] { return player->isPlaying(); }));
    ASSERT_TRUE(f.world.RunUntilReal([&] { return player->time() >= 10; }, 20));
    player->Pause();
    f.world.Frames(1);
    EXPECT_TRUE(player->isPlaying()) << "a paused video resumes on the next frame";
    // The bar shows the fraction of frames played, not seconds: about 10 s into a 30 s video gives
    // roughly 0.33, hence the lower bound of 0.3 below.
    EXPECT_NEAR(slider->videoSlider->value(),
                static_cast<float>(player->frame()) / static_cast<float>(player->frameCount()), 1e-6f);
    EXPECT_GT(slider->videoSlider->value(), 0.3f);
    // Running on to 27 s, past the offer at 30 - 5 = 25 s, gives a repeated offer time to show up
    // before the count is checked.
    ASSERT_TRUE(f.world.RunUntilReal([&] { return player->time() >= 27; }, 20));
    ASSERT_EQ(offeredAt.size(), 1u);
    EXPECT_NEAR(offeredAt[0], 25, 0.1);
    EXPECT_EQ(f.analytics.Count("video_watched"), 1u);
    EXPECT_EQ(f.analytics.events.back().parameters,
              (std::vector<services::AnalyticsParameter>{{"video_watched", "Si"}}));
    // Unlike the pause above, which was undone by the next frame, a skip must still hold after a
    // frame has run.
    skip->Skip();
    f.world.Frames(1);
    EXPECT_FALSE(player->isPlaying());
}

}  // namespace
