/*
 * Builds the challenge catalogue from JSON records and per-player internal data, then presses its
 * buttons and checks the list, the detail menu and the calls to the fake back end. Tests set
 * challenges and internal values first, call Build, and run frames so that pending answers can
 * arrive. Internal data uses the challenge id as key: the bare id is the played flag, id plus CD
 * the end of the cooldown in seconds, and id plus CDButton the flag for a reward already taken.
 * Holding a back end call shows what the player sees before the answer, and releasing it shows
 * what follows.
 */
#include <gtest/gtest.h>
#include <optional>

#include "CatalogueFixture.h"
#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/PlayVideoAd.h"
#include "game/core/ChallengeInformation.h"
#include "game/core/GameEvents.h"
#include "game/tickets/SetPlay.h"
#include "support/TestVideos.h"

using game::ChallengeInformation;
using nlohmann::json;
using services::AnalyticsParameter;
using test::Catalogue;
using test::Challenge;
using test::kChallengeNow;

// Only the exact value "no" hides a record; "No" still shows it. The input order F, D, B, C, E
// with priorities 9, 2, 1, 2, 5 becomes B, D, C, E, F, where D stays before C because the sort
// keeps ties in place.
TEST(LoadChallenges, ListsShownChallengesByPriorityAndGivesTheFirstFourShownTheIcons) {
    Catalogue c;
    auto hidden = Challenge("A", "1", 0);
    hidden["Prendido"] = "no";
    auto shownDespiteCase = Challenge("B", "2", 1);
    shownDespiteCase["Prendido"] = "No";
    c.SetChallenges(json::array({hidden, Challenge("F", "6", 9), Challenge("D", "4", 2), shownDespiteCase,
                                 Challenge("C", "3", 2), Challenge("E", "5", 5)}));
    c.Build();
    EXPECT_EQ(c.ListedNames(), (std::vector<std::string>{"B", "D", "C", "E", "F"}))
        << "equal priorities keep their order";

    const std::vector<std::string> slots{"B", "D", "C", "E"};
    for (size_t i = 0; i < slots.size(); ++i) {
        // Pressing an icon makes its challenge the current one, which reveals the record bound to
        // that slot.
        c.icons[i]->playChallenge->Press();
        EXPECT_EQ(ChallengeInformation::Challenge().challengeName, slots[i]) << "icon " << i;
    }
    // The icon pictures are named after the record id, so the ids here follow the slot order B, D,
    // C, E.
    for (const char* id : {"2", "4", "3", "5"})
        EXPECT_GE(c.http.Count(std::string(id) + "-icono.png"), 1u) << id;
    EXPECT_EQ(c.http.Count("6-icono.png"), 0u) << "the fifth shown challenge has no icon";
    EXPECT_EQ(c.http.Count("1-icono.png"), 0u) << "a hidden challenge takes no slot";
}

// A countdown needs both an end in the future and the played flag at 1. The three records cover a
// running cooldown, one that is over, and a future end without the flag.
TEST(LoadChallenges, CoolingChallengesCountDownAfterTheAvailableOnesAndOverCooldownsAreReset) {
    Catalogue c;
    c.SetChallenges(json::array(
        {Challenge("Enfriando", "10", 1), Challenge("Vencido", "20", 2), Challenge("Libre", "30", 3)}));
    c.SetInternal("10CD", std::to_string(kChallengeNow + 3600));
    c.SetInternal("10", "1");
    c.SetInternal("20CD", std::to_string(kChallengeNow));  // ends exactly now: over
    c.SetInternal("20", "1");
    c.SetInternal("20CDButton", "1");
    c.SetInternal("30CD", std::to_string(kChallengeNow + 600));  // future end, never played
    c.SetInternal("30", "0");
    c.Build();

    // Enfriando has the best priority but is cooling, so it moves behind the available ones, which
    // keep their own priority order.
    EXPECT_EQ(c.ListedNames(), (std::vector<std::string>{"Vencido", "Libre", "Enfriando"}));
    ASSERT_EQ(c.catalogue->challengesCD.size(), 1u);
    auto* cooling = c.catalogue->challengesCD[0];
    EXPECT_NEAR(cooling->timer, 3600, 1);
    EXPECT_TRUE(cooling->CD->activeSelf());
    // The timer has already lost a fraction of a second from 3600, so the whole minutes left are
    // 59.
    EXPECT_EQ(cooling->CDText->text(), "00h 59m");
    EXPECT_EQ(cooling->challengeImage->material, engine::Image::Material::Grayscale);
    // Icon slots go by priority alone: Enfriando is last in the list yet still holds the first
    // icon.
    EXPECT_NEAR(c.icons[0]->timer, 3600, 1) << "the icon of a cooling challenge counts down too";

    // currChallenges stays in priority order, unlike the displayed list, so Libre with priority 3
    // sits at index 2 although it is shown second.
    auto* free = c.catalogue->currChallenges[2];
    EXPECT_EQ(free->challengeName->text(), "Libre");
    EXPECT_EQ(free->timer, 0);
    EXPECT_FALSE(free->CD->activeSelf()) << "a future end with the played flag 0 shows no countdown";

    EXPECT_TRUE(c.marker->activeSelf()) << "the over cooldown shows the availability marker";
    // Only the expired record is written back, with the reward flag cleared before the played
    // flag. Its old end time is left as it is, since the played flag at 0 is enough to stop a
    // countdown.
    EXPECT_EQ(c.Writes(), (std::vector<std::string>{"20CDButton=0", "20=0"}));
}

TEST(LoadChallenges, NothingIsBuiltWithoutSessionOrChallengeList) {
    // Each pass takes away one requirement: first there is a list but no session, then a session
    // but no list.
    for (bool signedIn : {false, true}) {
        Catalogue c;
        c.backend.signedIn = signedIn;
        if (!signedIn) c.SetChallenges(json::array({Challenge("X", "1", 1)}));
        c.Build();
        EXPECT_TRUE(c.ListedNames().empty()) << signedIn;
    }
}

// Opening a challenge copies its record into the shared settings and fills the menu. A record
// without LinkWeb shows the single play button; one with it shows the layout that holds the call
// to action and the second play button.
TEST(LoadChallenges, OpeningAChallengeFillsTheSettingsAndTheDetail) {
    Catalogue c;
    auto plain = Challenge("Cine Ñandú", "7", 1);
    auto withWeb = Challenge("Marca", "8", 2);
    withWeb["LinkWeb"] = "http://marca.test/promo";
    withWeb["esLinkWeb"] = "si";
    withWeb["TextoBotonWeb"] = "Visitá la web";
    c.SetChallenges(json::array({plain, withWeb}));
    c.SetInternal("8CD", std::to_string(kChallengeNow + 60));
    c.SetInternal("8", "1");
    c.Build();

    c.catalogue->currChallenges[0]->currButton->Press();
    const auto& info = ChallengeInformation::Challenge();
    EXPECT_EQ(info.challengeName, "Cine Ñandú");
    EXPECT_EQ(info.challengeId, 7.0f);
    EXPECT_EQ(info.totalQuestions, 8);
    EXPECT_FLOAT_EQ(info.questionTime, 12.5f);
    EXPECT_EQ(info.ticketReward, 3);
    EXPECT_TRUE(info.hasLeaderboard);
    EXPECT_EQ(info.texture, "http://img/7-final.png");
    EXPECT_EQ(info.callToAction, "http://cta/7");
    EXPECT_EQ(c.popUps, (std::vector<std::string>{"0 shown"}));
    // The title is upper-cased beyond ASCII, so ñ and ú change too, while the stored name keeps
    // its own case.
    EXPECT_EQ(c.menu->challengeName->text(), "CINE ÑANDÚ");
    EXPECT_EQ(c.menu->challengeDescription->text(), "Descripción de Cine Ñandú");
    EXPECT_TRUE(c.menu->play->gameObject()->activeSelf());
    // The parent is checked because it is the object switched on and off for the call to action
    // layout.
    EXPECT_FALSE(c.menu->webButton->transform()->parent()->gameObject()->activeSelf())
        << "no LinkWeb: play alone";
    EXPECT_TRUE(c.menu->play->interactable());
    EXPECT_EQ(c.analytics.names(), (std::vector<std::string>{"Preview Vista: Cine Ñandú"}));

    // A cooling challenge still opens, greyed, and its call to action works while its flag is not 1.
    c.catalogue->challengesCD[0]->currButton->Press();
    EXPECT_FALSE(c.menu->play->gameObject()->activeSelf());
    EXPECT_TRUE(c.menu->webButton->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(c.menu->buttonWebText->text(), "Visitá la web");
    EXPECT_FALSE(c.menu->playTwo->interactable());
    EXPECT_EQ(c.menu->playButtonImage[1]->material, engine::Image::Material::Grayscale);
    EXPECT_TRUE(c.menu->webButton->interactable());

    // No refresh runs between this change and the press, so opening the detail has to look at the
    // flag again at that moment.
    c.SetInternal("8CDButton", "1");
    c.catalogue->challengesCD[0]->currButton->Press();
    EXPECT_TRUE(c.menu->webButton->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(c.menu->webButton->interactable()) << "the reward was taken in this cooldown";
}

// The label states what the call to action pays: "{tickets}" is the record's RecompensaBotonWeb
// written out, one ticket for records that name no amount; a text without it stays as written.
TEST(LoadChallenges, TheCallToActionLabelStatesTheAmountItPays) {
    const struct {
        const char* text;
        std::optional<int> reward;
        const char* shown;
    } cases[] = {{"Visitá la tienda y ganá {tickets}", std::nullopt, "Visitá la tienda y ganá un ticket"},
                 {"Visitá la tienda y ganá {tickets}", 3, "Visitá la tienda y ganá 3 tickets"},
                 {"Visitá la tienda", 2, "Visitá la tienda"}};
    for (const auto& k : cases) {
        Catalogue c;
        auto withWeb = Challenge("Marca", "8", 2);
        withWeb["LinkWeb"] = "http://marca.test/promo";
        withWeb["esLinkWeb"] = "si";
        withWeb["TextoBotonWeb"] = k.text;
        // Without an amount the key is not added at all, which is the case that falls back to the
        // singular wording.
        if (k.reward) withWeb["RecompensaBotonWeb"] = *k.reward;
        c.SetChallenges(json::array({withWeb}));
        c.Build();
        c.catalogue->currChallenges[0]->currButton->Press();
        EXPECT_EQ(c.menu->buttonWebText->text(), k.shown);
    }
}

// Play writes the cooldown through a chain of back end answers that must outlive the catalogue.
// The reward is neither requested nor staged here, so leaving the quiz early cannot pay it.
TEST(LoadChallenges, PlayStoresTheCooldownEvenAfterTheSceneIsGoneAndStagesNoRewardYet) {
    Catalogue c;
    c.SetChallenges(json::array({Challenge("Cine", "7", 1)}));
    // The statistic named after the challenge supplies init_total_points, so 250 is expected below
    // rather than the 90 of the other entry.
    c.backend.statistics = {{"Trivolta", 90, 0}, {"Cine", 250, 1}};
    c.Build();
    c.catalogue->currChallenges[0]->currButton->Press();
    // Both reads fail once, so the writes and the start event appear only if the failed calls are
    // made again.
    c.backend.fetchServerTime.FailOnce({services::ErrorCode::ServerError, "down"});  // repeated
    c.backend.fetchPlayerStatistics.FailOnce({services::ErrorCode::ServerError, "down"});
    c.analytics.events.clear();

    c.menu->play->Press();
    EXPECT_EQ(c.played, 1);
    EXPECT_EQ(game::SetPlay::ticketAmount, 0) << "the reward is staged when the score says it was paid";
    // Destroying the catalogue before frames run proves that the pending answers do not depend on
    // that component being alive.
    engine::Destroy(c.catalogue->gameObject());  // the play action leaves for the quiz
    c.world.Frames(6);

    // The played flag goes first and the end time second; the end is the server time plus 120 * 60
    // = 7200 seconds.
    EXPECT_EQ(c.Writes(),
              (std::vector<std::string>{"7=1", "7CD=" + std::to_string(kChallengeNow + 120 * 60)}));
    EXPECT_EQ(c.backend.Count("AddTicketReward"), 0u) << "starting a challenge asks for no tickets";
    // This is an ASSERT because the third event is indexed just below.
    ASSERT_EQ(c.analytics.names(),
              (std::vector<std::string>{"Desafio Jugado: Cine", "CloudLinked", "challenge_start"}));
    const auto& start = c.analytics.events[2].parameters;
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(start[0].name, "date_and_time");
    EXPECT_EQ(start[1], AnalyticsParameter("challenge_name", "Cine"));
    EXPECT_EQ(start[2], AnalyticsParameter("init_total_points", 250));
    EXPECT_EQ(start[3], AnalyticsParameter("challenge_type", "common_challenge"));
}

// The order matters: flag stored, then reward requested, then link opened. A reward paid before
// the flag is confirmed could be taken again if the write failed.
TEST(LoadChallenges, WebCallToActionGivesTheRewardAndOpensTheLinkOnceTheFlagIsStored) {
    Catalogue c;
    auto web = Challenge("Marca", "8", 1);
    web["LinkWeb"] = "http://marca.test/promo";
    web["esLinkWeb"] = "si";
    c.SetChallenges(json::array({web}));
    c.Build();
    c.catalogue->currChallenges[0]->currButton->Press();
    c.popUps.clear();
    c.analytics.events.clear();
    // Holds the write, so the checks after the press see the state in which the back end has not
    // answered.
    c.backend.ServerFunction("UpdateInternalData").Hold();

    c.menu->webButton->Press();
    c.world.Frames(2);
    // The button is disabled at the press itself and not on the answer, so a second press during
    // the wait has no effect.
    EXPECT_FALSE(c.menu->webButton->interactable());
    EXPECT_EQ(c.popUps, (std::vector<std::string>{"14 shown"}));
    EXPECT_EQ(c.analytics.names(),
              (std::vector<std::string>{"Call to action Web: Marca", "LinkChallenge_Open"}));
    EXPECT_TRUE(c.world.openedUrls().empty()) << "nothing before the back end confirms the flag";
    EXPECT_EQ(c.backend.Count("AddTicketReward"), 0u);

    // Stops holding and lets the waiting write finish; the frames that follow carry the reward
    // request and the link.
    c.backend.ServerFunction("UpdateInternalData").Hold(false);
    c.backend.Release("UpdateInternalData");
    c.world.Frames(3);
    EXPECT_EQ(c.Writes().front(), "8CDButton=1");
    ASSERT_EQ(c.backend.Count("AddTicketReward"), 1u);
    // The reward request names the challenge and carries no amount.
    EXPECT_EQ(c.backend.Last("AddTicketReward")->args[0], (json{{"Leaderboardname", "Marca"}}));
    EXPECT_EQ(c.popUps.back(), "14 hidden");
    EXPECT_EQ(c.world.openedUrls(), (std::vector<std::string>{"http://marca.test/promo"}));
}

// With esLinkWeb at "no" the link is treated as a video. The layout is still shown, but the call
// to action stays disabled and a log entry tells why.
TEST(LoadChallenges, VideoCallToActionIsShownButNotAvailable) {
    Catalogue c;
    auto video = Challenge("Video", "9", 1);
    video["LinkWeb"] = "http://videos.test/anuncio.mp4";
    video["esLinkWeb"] = "no";
    c.SetChallenges(json::array({video}));
    c.Build();
    c.catalogue->currChallenges[0]->currButton->Press();
    EXPECT_TRUE(c.menu->webButton->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(c.menu->webButton->interactable());
    EXPECT_TRUE(c.world.LogContains("Call to action video not available: Video"));
    // Pressing the disabled button must leave no trace: a stored flag here would use up a reward
    // that was never given.
    c.menu->webButton->Press();
    c.world.Frames(2);
    EXPECT_TRUE(c.Writes().empty());
    EXPECT_TRUE(c.menu->playTwo->interactable()) << "the challenge itself can still be played";
}

TEST(LoadChallenges, ARefreshRebuildsTheListFromTheNewInternalData) {
    Catalogue c;
    c.SetChallenges(json::array({Challenge("Uno", "1", 1), Challenge("Dos", "2", 2)}));
    c.Build();
    EXPECT_EQ(c.ListedNames(), (std::vector<std::string>{"Uno", "Dos"}));
    // Uno starts cooling only in the data; nothing on screen changes until the refresh rebuilds
    // the list and moves it behind Dos.
    c.SetInternal("1CD", std::to_string(kChallengeNow + 7200));
    c.SetInternal("1", "1");
    game::GameEvents::RefreshUI();
    c.world.Frames(3);
    EXPECT_EQ(c.ListedNames(), (std::vector<std::string>{"Dos", "Uno"}));
    // The size shows that the rebuild replaces the old entries and does not append to them, which
    // would give four.
    EXPECT_EQ(c.catalogue->currChallenges.size(), 2u);

    // While the next clock is on its way the list stays as it was: no challenge vanishes meanwhile.
    c.backend.fetchServerTime.Hold();
    game::GameEvents::RefreshUI();
    c.world.Frames(3);
    EXPECT_EQ(c.ListedNames(), (std::vector<std::string>{"Dos", "Uno"}));
    // When the clock answers, the held rebuild completes with the same two entries, without
    // doubling them.
    c.backend.fetchServerTime.Hold(false);
    c.backend.Release("FetchServerTime");
    c.world.Frames(3);
    EXPECT_EQ(c.ListedNames(), (std::vector<std::string>{"Dos", "Uno"}));
    EXPECT_EQ(c.catalogue->currChallenges.size(), 2u);
}

// The video path follows the web path, with one more condition: the button also waits until the
// player has prepared the clip.
TEST(LoadChallenges, VideoCallToActionPlaysOnceTheFlagIsStoredAndPaysOnce) {
    Catalogue c;
    auto video = Challenge("Video", "9", 1);
    video["LinkWeb"] = test::TestVideos::Get().silent;
    video["esLinkWeb"] = "no";
    c.SetChallenges(json::array({video}));
    c.Build();
    auto* object = engine::GameObject::Create("Anuncio");
    auto* player = object->AddComponent<engine::VideoPlayer>();
    auto* ad = object->AddComponent<game::PlayVideoAd>();
    ad->videoPlay = player;
    int started = 0;
    // Counts starts, so the test can tell that playback waits for the stored flag and begins
    // exactly once.
    ad->startEvent.AddListener([&] { ++started; });
    // Set after Build but before the challenge is opened, which is when the video begins to
    // prepare.
    c.catalogue->playVideo = ad;

    c.catalogue->currChallenges[0]->currButton->Press();
    EXPECT_FALSE(c.menu->webButton->interactable()) << "unusable until the video is ready";
    // Preparation depends on real decoding and not on the world's clock, so this waits in real
    // time. It is an ASSERT because the presses below need a ready video.
    ASSERT_TRUE(c.world.RunUntilReal([&] { return player->isPrepared(); }));
    EXPECT_TRUE(c.menu->webButton->interactable());

    c.popUps.clear();
    c.analytics.events.clear();
    // As with the web link, the held write separates what happens at the press from what needs the
    // confirmed flag.
    c.backend.ServerFunction("UpdateInternalData").Hold();
    c.menu->webButton->Press();
    c.world.Frames(2);
    EXPECT_FALSE(c.menu->webButton->interactable());
    EXPECT_EQ(c.popUps, (std::vector<std::string>{"14 shown"}));
    EXPECT_EQ(c.analytics.names(),
              (std::vector<std::string>{"Call to action Video: Video", "AdVideoLink_Open"}));
    EXPECT_EQ(started, 0) << "nothing plays before the back end confirms the flag";

    c.backend.ServerFunction("UpdateInternalData").Hold(false);
    c.backend.Release("UpdateInternalData");
    c.world.Frames(3);
    EXPECT_EQ(c.Writes().front(), "9CDButton=1");
    EXPECT_EQ(c.backend.Count("AddTicketReward"), 1u);
    EXPECT_EQ(c.popUps.back(), "14 hidden");
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(player->isPlaying());

    // Opened again within the cooldown, the call to action stays unusable once the video is ready.
    c.SetInternal("9CDButton", "1");
    c.catalogue->currChallenges[0]->currButton->Press();
    ASSERT_TRUE(c.world.RunUntilReal([&] { return player->isPrepared(); }));
    // Gives the handling of the ready video time to run, since that is the step that enables the
    // button when the flag is not 1.
    c.world.Frames(2);
    EXPECT_FALSE(c.menu->webButton->interactable());
    EXPECT_EQ(c.backend.Count("AddTicketReward"), 1u);
}
