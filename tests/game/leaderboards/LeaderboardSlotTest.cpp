/*
 * Checks a single leaderboard row and the badge that colours its rank. A row takes name, points,
 * rank and avatar in one call, which also makes it visible and ends the loading state; a reset
 * brings that state back without touching the texts. The avatar is treated as the name of a
 * built-in icon, so the test supplies an icon folder of its own and compares pixels. The badge
 * gets no call at all: it picks up the label's text as frames pass.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/leaderboards/LeaderboardRankBadge.h"
#include "game/leaderboards/LeaderboardSlot.h"
#include "support/World.h"

using game::LeaderboardSlot;

namespace {
// Two different non-zero colours: a single pixel then tells which icon was loaded, and 0 stays
// free to mean that no picture is expected.
constexpr uint32_t kDefaultIcon = 0x112233FF;
constexpr uint32_t kThirdIcon = 0x445566FF;
}  // namespace

TEST(LeaderboardSlot, SetSlotShowsTheRowWithItsTextsAndResetKeepsThemUnderTheLoadingIndicator) {
    test::World world;
    LeaderboardSlot* slot = nullptr;
    world.Load([&](engine::Scene&) { slot = test::MakeSlot("Fila", engine::GameObject::Create("Tabla")); });
    // Both the row's object and its normal view are turned off first, so the checks prove that
    // SetSlot() turns them on again.
    slot->gameObject()->SetActive(false);
    slot->normalSlot->SetActive(false);
    slot->SetSlot("Ana", "1250", "1", "");
    EXPECT_EQ(test::Shown(slot), (test::Row{"Ana", "1250", "1"}));
    EXPECT_TRUE(slot->normalSlot->activeSelf());
    EXPECT_FALSE(test::Loading(slot));
    slot->ResetSlot();
    EXPECT_TRUE(test::Loading(slot));
    EXPECT_EQ(test::Shown(slot), (test::Row{"Ana", "1250", "1"}));
}

TEST(LeaderboardSlot, TheAvatarNamesABuiltInProfileIcon) {
    test::World world;
    test::IconFolder icons(world.dataDir() + "/pictures",
                           {{"icono-trivo-01", kDefaultIcon}, {"icono-trivo-03", kThirdIcon}});
    LeaderboardSlot* slot = nullptr;
    world.Load([&](engine::Scene&) { slot = test::MakeSlot("Fila", engine::GameObject::Create("Tabla")); });
    struct Case {
        std::string url;
        uint32_t pixel;  // 0: no picture
    };
    // An empty name selects the first icon. A web address, an unknown name and a path that merely
    // ends in a valid name all give no picture. The default icon comes last because it follows
    // rows without a picture and so proves that the image is enabled again.
    for (const Case& c : std::vector<Case>{{"", kDefaultIcon},
                                           {"icono-trivo-03", kThirdIcon},
                                           {"icono-trivo-99", 0},
                                           {"https://example.org/a.png", 0},
                                           {"../profile-icons/icono-trivo-03", 0},
                                           {"icono-trivo-01", kDefaultIcon}}) {
        slot->SetSlot("Ana", "1", "1", c.url);
        auto* image = slot->portraitImage;
        if (c.pixel) {
            // Stops the test when there is no sprite, since the next line dereferences it.
            ASSERT_TRUE(image->sprite) << c.url;
            EXPECT_EQ(image->sprite->GetPixel(0, 0), c.pixel) << c.url;
            EXPECT_TRUE(image->enabled()) << c.url;
        } else {
            EXPECT_FALSE(image->sprite) << c.url;
            EXPECT_FALSE(image->enabled()) << c.url << ": no plain rectangle in place of the icon";
        }
    }
    EXPECT_EQ(LeaderboardSlot::ProfileIconPath(""), "Profile Icons/icono-trivo-01");
}

TEST(LeaderboardRankBadge, ThePodiumHasItsOwnColours) {
    test::World world;
    game::LeaderboardRankBadge* badge = nullptr;
    world.Load([&](engine::Scene&) {
        auto* row = engine::GameObject::Create("Fila");
        badge = row->AddComponent<game::LeaderboardRankBadge>();
        badge->badge = row->AddComponent<engine::Image>();
        badge->positionText =
            engine::GameObject::Create("Puesto", row->transform())->AddComponent<engine::Text>();
    });
    // The expected colours are read from the component, so a new palette needs no change here.
    // Ranks 1 to 3 use indexes 0 to 2; "11" shows that the whole text counts and not just its
    // first digit, and "-" is the rank of an unranked player.
    const std::vector<std::pair<std::string, engine::Color>> cases{{"1", badge->podiumColors[0]},
                                                                   {"2", badge->podiumColors[1]},
                                                                   {"3", badge->podiumColors[2]},
                                                                   {"11", badge->plainColor},
                                                                   {"-", badge->plainColor}};
    for (const auto& [rank, color] : cases) {
        badge->positionText->SetText(rank);
        // One frame has to pass between setting the text and reading the colour, because the badge
        // updates itself.
        world.Frames(1);
        EXPECT_EQ(badge->badge->color, color) << rank;
    }
}
