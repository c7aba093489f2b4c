/*
 * Checks where layout groups put their children and how a fitter resizes a rectangle to its
 * content. The tests build a group or label on a canvas, run one frame so that the layout is
 * applied, and then compare the results. Group tests read positions through Placed, so their
 * expected numbers count from the group's top-left corner. Sizes asked for by the test are plain
 * canvas units, which match screen pixels here.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "support/World.h"

using namespace engine;

namespace {
// Screen rectangle relative to the group's top-left corner, y down: what a layout promises.
Rect Placed(GameObject* group, GameObject* child) {
    const Rect g = RectTransformUtility::ScreenRect(group->transform());
    const Rect c = RectTransformUtility::ScreenRect(child->transform());
    // Screen y grows upwards, so the distance down is the gap between the two top edges: a child
    // 50 high, centred in a group 200 high, gets y = 75.
    return {c.x - g.x, g.yMax() - c.yMax(), c.width, c.height};
}
}  // namespace

TEST(LayoutGroup, VerticalGroupStacksChildrenWithPaddingSpacingAndFlexibleSpace) {
    test::World world;
    GameObject *group = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        group = test::MakeRect("Column", canvas, {0, 0}, {400, 1000});
        auto* v = group->AddComponent<VerticalLayoutGroup>();
        // The order is left, right, top, bottom: the inner width is 400 - 10 - 20 = 370 and the
        // inner height is 1000 - 30 - 40 = 930.
        v->padding = {10, 20, 30, 40};
        v->spacing = 5;
        // With forced expansion off, the spare height goes only to B, the one child that has a
        // flexible height.
        v->childForceExpandHeight = false;
        a = test::MakeRect("A", group, {0, 0}, {50, 100});
        b = test::MakeRect("B", group, {0, 0}, {50, 100});
        b->AddComponent<LayoutElement>()->flexibleHeight = 1;
        c = test::MakeRect("C", group, {0, 0}, {50, 100});
        c->AddComponent<LayoutElement>()->preferredHeight = 200;
        // An inactive child takes neither room nor a spacing gap; otherwise B would come out
        // shorter.
        test::MakeRect("Hidden", group, {0, 0}, {50, 100})->SetActive(false);
    });
    world.Frames(1);
    // Inner height 930: 100 + 5 + flexible + 5 + 200, so B takes the 620 left over.
    EXPECT_EQ(Placed(group, a), (Rect{10, 30, 370, 100}));
    EXPECT_EQ(Placed(group, b), (Rect{10, 135, 370, 620}));
    // C starts at 135 + 620 + 5 = 760 and ends at 960, which leaves exactly the bottom padding of
    // 40.
    EXPECT_EQ(Placed(group, c), (Rect{10, 760, 370, 200}));
}

TEST(LayoutGroup, HorizontalGroupAlignsChildrenItDoesNotResize) {
    test::World world;
    GameObject *group = nullptr, *a = nullptr, *b = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        group = test::MakeRect("Row", canvas, {0, 0}, {600, 200});
        auto* h = group->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 20;
        h->childAlignment = TextAnchor::MiddleRight;
        // With control and expansion both off, the children keep the sizes they were made with and
        // the group only moves them.
        h->childControlWidth = h->childControlHeight = false;
        h->childForceExpandWidth = h->childForceExpandHeight = false;
        a = test::MakeRect("A", group, {0, 0}, {100, 50});
        b = test::MakeRect("B", group, {0, 0}, {80, 100});
    });
    world.Frames(1);
    // The row needs 100 + 20 + 80 = 200 of the 600 units, so right alignment starts it at 400. B
    // follows at 400 + 100 + 20 = 520 and ends flush with the right edge.
    EXPECT_EQ(Placed(group, a), (Rect{400, 75, 100, 50}));
    EXPECT_EQ(Placed(group, b), (Rect{520, 50, 80, 100}));
}

TEST(LayoutGroup, GridFillsRowsOfCells) {
    test::World world;
    GameObject* group = nullptr;
    std::vector<GameObject*> cells;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        group = test::MakeRect("Grid", canvas, {0, 0}, {350, 400});
        auto* g = group->AddComponent<GridLayoutGroup>();
        g->cellSize = {100, 80};
        g->spacing = {10, 20};
        // Three cells need 3 * 100 + 2 * 10 = 320 of the 350 units and a fourth would need 430, so
        // the fourth cell opens a second row. The 1 x 1 size given here is replaced by cellSize.
        for (int i = 0; i < 5; ++i) cells.push_back(test::MakeRect("Cell", group, {0, 0}, {1, 1}));
    });
    world.Frames(1);
    EXPECT_EQ(Placed(group, cells[0]), (Rect{0, 0, 100, 80}));
    EXPECT_EQ(Placed(group, cells[2]), (Rect{220, 0, 100, 80}));
    EXPECT_EQ(Placed(group, cells[3]), (Rect{0, 100, 100, 80}));
    // Two rows and one gap: 2 * 80 + 20.
    EXPECT_FLOAT_EQ(group->GetComponent<GridLayoutGroup>()->LayoutPreferredHeight(), 180);
}

TEST(ContentSizeFitter, GrowsTheRectangleToItsTextOrGroup) {
    test::World world;
    Text* label = nullptr;
    GameObject* column = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        label = test::MakeRect("Label", canvas, {0, 0}, {10, 10})->AddComponent<Text>();
        label->SetText("¡Hola, campeón!");
        // Without wrapping, the starting width of 10 does not break the text into narrow lines.
        label->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
        auto* fit = label->gameObject()->AddComponent<ContentSizeFitter>();
        fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

        column = test::MakeRect("Column", canvas, {0, 0}, {300, 10});
        auto* v = column->AddComponent<VerticalLayoutGroup>();
        v->spacing = 10;
        v->padding = {0, 0, 5, 5};
        column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 3; ++i) test::MakeRect("Item", column, {0, 0}, {300, 60});
    });
    world.Frames(1);
    EXPECT_NEAR(label->transform()->size().x, label->preferredWidth(), 0.01f);
    // Guards against a fitter that does nothing, which would leave the width at 10.
    EXPECT_GT(label->transform()->size().x, 200);
    EXPECT_NEAR(label->transform()->size().y, label->preferredHeight(), 0.01f);
    // Three items, two gaps, and 5 + 5 of top and bottom padding make 210.
    EXPECT_FLOAT_EQ(column->transform()->size().y, 3 * 60 + 2 * 10 + 10);
}
