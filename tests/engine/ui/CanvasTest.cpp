/*
 * Checks the path from screen size to scale factor to pixel rectangles, and how nested canvas
 * groups combine. The expected numbers assume a design size of 1080 x 1920, with y growing upwards
 * from the bottom of the screen. Layout is read after a frame has run, while the group queries are
 * read straight after a change.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "support/World.h"

using namespace engine;

// Match 0 goes by width and match 1 by height: 1080 x 2400 gives 1080 / 1080 = 1 or 2400 / 1920 =
// 1.25. Blending logarithms makes x2 and x0.5 cancel out, where a plain average would give 1.25.
TEST(CanvasScaler, MatchesWidthHeightOrABlendInLogSpace) {
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1},
        {{540, 960}, 0, 0.5f},
        {{540, 960}, 1, 0.5f},
        {{1080, 2400}, 0, 1},
        {{1080, 2400}, 1, 1.25f},
        {{1536, 2048}, 0, 1536.0f / 1080},
        {{1536, 2048}, 1, 2048.0f / 1920},
        // Half-way between x2 on one side and x0.5 on the other is x1.
        {{2160, 960}, 0.5f, 1},
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y;
    }
}

TEST(Canvas, RootCanvasCoversTheScreenInDesignUnits) {
    test::World world;
    Screen::SetSize(540, 960);
    GameObject* canvas = nullptr;
    GameObject* corner = nullptr;
    world.Load([&](Scene&) {
        canvas = test::MakeCanvas();
        corner = test::MakeRect("Corner", canvas, {0, 0}, {100, 100});
        // With anchor and pivot both at the top right, position (0, 0) puts the piece's own corner
        // on the canvas corner.
        corner->transform()->SetAnchors({1, 1}, {1, 1});
        corner->transform()->SetPivot({1, 1});
    });
    world.Frames(1);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    // The size is in design units: 540 / 0.5 by 960 / 0.5.
    EXPECT_EQ(canvas->transform()->size(), (Vector2{1080, 1920}));
    // The top-right corner piece covers the last 50 x 50 pixels of the screen.
    EXPECT_EQ(RectTransformUtility::ScreenRect(corner->transform()), (Rect{490, 910, 50, 50}));

    Screen::SetSize(1080, 1920);
    world.Frames(1);
    EXPECT_EQ(RectTransformUtility::ScreenRect(corner->transform()), (Rect{980, 1820, 100, 100}));
    Vector2 local;
    // The point is the middle of the piece. Local coordinates count from the pivot at (1080,
    // 1920), so both are 50 units negative.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(corner->transform(), {1030, 1870},
                                                                         nullptr, &local));
    EXPECT_EQ(local, (Vector2{-50, -50}));
}

TEST(CanvasGroup, AlphaMultipliesAndFlagsTurnOffWholeSubtrees) {
    test::World world;
    GameObject *outer = nullptr, *leaf = nullptr, *island = nullptr;
    world.Load([&](Scene&) {
        outer = GameObject::Create("Outer");
        auto* middle = GameObject::Create("Middle", outer->transform());
        leaf = GameObject::Create("Leaf", middle->transform());
        island = GameObject::Create("Island", middle->transform());
        auto* g1 = outer->AddComponent<CanvasGroup>();
        g1->alpha = 0.5f;
        g1->interactable = false;
        middle->AddComponent<CanvasGroup>()->alpha = 0.5f;
        auto* g3 = island->AddComponent<CanvasGroup>();
        g3->ignoreParentGroups = true;
        g3->blocksRaycasts = false;
    });
    // Both groups above the leaf count: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(leaf));
    // Ignoring its parents frees the island from the outer group's alpha and interactable flag,
    // but its own blocksRaycasts still holds.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(island), 1);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(island));
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(island));
    // A disabled group drops out of the product, which leaves the middle group's 0.5. No frame is
    // needed for the change to show.
    outer->GetComponent<CanvasGroup>()->SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
}
