/*
 * Works the controls as a user would: each test builds a small canvas, runs a frame so that the
 * controls can set themselves up, then clicks, drags or scrolls through UiInput. Results are read
 * from the control's state, from the objects it moves or shows, and from the values its listeners
 * collected. Positions are screen pixels, and at the scale of these tests one design unit is one
 * pixel, with the middle of the screen at (540, 960).
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;

TEST(Toggle, AClickFlipsItAndShowsTheCheckMark) {
    // Declared before the world, so it is destroyed after it and outlives the listener that writes
    // to it.
    std::vector<bool> seen;
    test::World world;
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        Image* box = test::MakePanel("Remember", canvas, {0, 0}, {100, 100});
        check = test::MakePanel("Check", box->gameObject(), {0, 0}, {60, 60});
        toggle = box->gameObject()->AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    });
    world.Frames(1);
    // The toggle starts off, and the first frame has already hidden its graphic.
    EXPECT_FALSE(check->enabled());
    test::UiInput ui(world);
    ui.Click("Remember");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    ui.Click("Check");  // the check mark is part of the toggle
    EXPECT_FALSE(toggle->isOn());
    // One notification for each click, carrying the new state.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Slider, PressAndDragSetTheValueAndMoveTheFillAndHandle) {
    std::vector<float> seen;
    test::World world;
    Slider* slider = nullptr;
    GameObject *fill = nullptr, *handle = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        auto* root = test::MakeRect("Volume", canvas, {0, 0}, {1000, 80});
        root->AddComponent<Image>();
        // As wide as the track, so the handle's anchor fraction equals the fraction of the track
        // that was pressed.
        auto* area = test::MakeRect("Handle Area", root, {0, 0}, {1000, 80});
        handle = test::MakePanel("Handle", area, {0, 0}, {60, 60})->gameObject();
        // Has no size of its own: the slider shows the value by moving the fill's anchors.
        fill = test::MakePanel("Fill", root, {0, 0}, {0, 0})->gameObject();
        slider = root->AddComponent<Slider>();
        slider->fillRect = fill->transform();
        slider->handleRect = handle->transform();
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->wholeNumbers = true;
        slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    });
    world.Frames(1);
    test::UiInput ui(world);
    // The track is 1000 wide around x = 540, so it starts at 40. A press at 340 is 300 along, or 3
    // on the scale of 0 to 10.
    ui.ClickAt({540 - 500 + 300, 960});  // 30 % along the track
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(fill->transform()->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->transform()->anchorMin().x, 0.3f);
    // Starts at 340, which is again the value 3, and ends at 1240, past the track's right end at
    // 1040.
    ui.Drag({540 - 200, 960}, {540 + 700, 960});  // beyond the end: clamped
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(seen.front(), 3);
    EXPECT_EQ(seen.back(), 10);
}

TEST(Dropdown, AClickOpensTheOptionsAndChoosingOneSetsTheCaption) {
    std::vector<int> seen;
    test::World world;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        Image* box = test::MakePanel("Category", canvas, {0, 300}, {500, 100});
        caption = test::MakeRect("Caption", box->gameObject(), {0, 0}, {500, 100})->AddComponent<Text>();
        dropdown = box->gameObject()->AddComponent<Dropdown>();
        dropdown->captionText = caption;
        dropdown->AddOptions({"Historia", "Ciencia", "Deportes"});
        dropdown->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    });
    world.Frames(1);
    // Value 0 is the default, so the first option is shown without a choice having been made.
    EXPECT_EQ(caption->text(), "Historia");
    test::UiInput ui(world);
    ui.Click("Category");
    ASSERT_TRUE(dropdown->isExpanded());
    // The list opens under the control.
    const Rect list = RectTransformUtility::ScreenRect(dropdown->listObject()->transform());
    const Rect box = RectTransformUtility::ScreenRect(dropdown->transform());
    // y grows upwards, so the list's top edge must not rise above the control's bottom edge.
    EXPECT_LE(list.yMax(), box.y);
    // Items are numbered from 0, so this is the third option, "Deportes".
    ui.Click("Item 2");
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text(), "Deportes");
    world.Frames(1);  // the list is gone at the end of the frame
    EXPECT_EQ(test::UiQuery::FindAny("Item 2"), nullptr);

    ui.Click("Category");
    ui.ClickAt({100, 100});  // outside the list: closes it, changes nothing
    EXPECT_FALSE(dropdown->isExpanded());
    // Opening the list and closing it from outside must not notify; the one entry comes from the
    // choice above.
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(ScrollRect, DragAndWheelMoveTheContentWithinItsBoundsAndCancelClicksBelow) {
    test::World world;
    ScrollRect* scroll = nullptr;
    Transform* content = nullptr;
    int clicks = 0;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        auto* view = test::MakePanel("View", canvas, {0, 0}, {600, 400})->gameObject();
        auto* rows = test::MakeRect("Rows", view, {0, 0}, {600, 1000});
        content = rows->transform();
        // Hung from the view's top edge with the pivot at its own top, the content is at y = 0
        // when fully scrolled up, and y then grows by the distance scrolled.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        // The anchors stretch across the view, so a width delta of 0 means exactly as wide as the
        // view.
        content->SetSizeDelta({0, 1000});
        auto* row = test::MakePanel("Row", rows, {0, -100}, {600, 100});
        row->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        row->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        // Without inertia the content stops with the pointer, which lets the checks below use
        // exact positions.
        scroll->inertia = false;
    });
    world.Frames(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    test::UiInput ui(world);
    const Vector2 rowCentre = *test::UiInput::ScreenCenter("Row");
    ui.Drag(rowCentre, rowCentre + Vector2{0, 150});  // pulls the content up
    // The press began on the row's button, but once it turns into a scroll the button must not
    // fire.
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 150);
    ui.Drag({540, 960}, {540, 960 + 2000});  // no further than the bottom end
    // Content of 1000 in a view of 400 leaves 600 to scroll; the position of 150 plus the drag of
    // 2000 is cut to that.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
    // The normalised position is 1 at the top and 0 at the bottom, opposite in direction to the
    // content's y.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    ui.Scroll({540, 960}, {0, 1});  // the wheel up shows what is above
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600 - scroll->scrollSensitivity);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST(ScrollRect, AFlickKeepsMovingAndSlowsToAStop) {
    test::World world;
    ScrollRect* scroll = nullptr;
    Transform* content = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        auto* view = test::MakePanel("View", canvas, {0, 0}, {600, 400})->gameObject();
        // 4000 in a view of 400 gives 3600 of travel, far more than the 100 pixels dragged.
        content = test::MakeRect("Rows", view, {0, 0}, {0, 4000})->transform();
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
    });
    world.Frames(1);
    test::UiInput ui(world);
    ui.Drag({540, 900}, {540, 1000}, 4);
    // The position at release is the baseline: what is gained after it comes from inertia, as no
    // pointer is down any more.
    const float released = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 0);
    world.Frames(10);
    EXPECT_GT(content->anchoredPosition().y, released + 50);
    world.Advance(10);
    // Velocity must reach exactly zero rather than keep shrinking, or the content would go on
    // creeping.
    EXPECT_EQ(scroll->velocity(), Vector2{});
    const float rest = content->anchoredPosition().y;
    world.Frames(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, rest);
}

TEST(Dropdown, ALongListScrollsAndOnlyItsVisibleItemsTakeClicks) {
    test::World world;
    Dropdown* days = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = test::MakeCanvas();
        Image* box = test::MakePanel("Day", canvas, {0, 700}, {300, 100});
        days = box->gameObject()->AddComponent<Dropdown>();
        // Texts start at 1 but indices at 0, so "Item 20" carries the text "21".
        for (int d = 1; d <= 31; ++d) days->options.push_back({std::to_string(d)});
    });
    world.Frames(1);
    // Chooses an item far down the list before opening it, so the list has to open already
    // scrolled to that item.
    days->SetValueWithoutNotify(20);
    test::UiInput ui(world);
    ui.Click("Day");
    ASSERT_TRUE(days->isExpanded());
    const Rect list = RectTransformUtility::ScreenRect(days->listObject()->transform());
    EXPECT_FLOAT_EQ(list.height, 6 * 120 + 24);
    const Rect chosen = RectTransformUtility::ScreenRect(test::UiQuery::FindAny("Item 20")->transform());
    // The chosen item must lie wholly inside the visible list, not just touch it.
    EXPECT_GE(chosen.y, list.y);
    EXPECT_LE(chosen.yMax(), list.yMax());

    // Item 18 lies above the view, hidden by the mask: a click there reaches the blocker.
    const Vector2 hidden =
        RectTransformUtility::ScreenRect(test::UiQuery::FindAny("Item 18")->transform()).center();
    ui.ClickAt(hidden);
    EXPECT_FALSE(days->isExpanded());
    EXPECT_EQ(days->value(), 20);

    ui.Click("Day");
    // Two below the chosen item and inside the view, so this click reaches the item itself.
    ui.Click("Item 22");
    EXPECT_EQ(days->value(), 22);
}
