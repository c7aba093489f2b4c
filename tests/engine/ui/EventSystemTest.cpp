/*
 * Follows pointer input from the Input queue through the event system to the handlers on objects.
 * Most tests share one scene with a button in the middle of the screen and count its clicks while
 * something is changed around it: covers, groups, disabled parts, drags. Input is queued first and
 * takes effect when a frame runs, so a press or release is followed by a frame before its result
 * is checked. The touch test steps Input by hand instead.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;

namespace {
// Writes down the order of drag callbacks and adds up their movement. The journal must be set
// before the first drag, as the callbacks use the pointer unchecked.
struct DragProbe : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string>* journal = nullptr;
    Vector2 total;
    void OnBeginDrag(PointerEventData&) override { journal->push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        total += e.delta;
        journal->push_back("drag");
    }
    void OnEndDrag(PointerEventData&) override { journal->push_back("end"); }
};

// A canvas with a button "Play" in the middle of the screen (clicks counted) and a panel that
// tests may put over it.
struct ButtonScene {
    int clicks = 0;
    Button* button = nullptr;
    GameObject* canvas = nullptr;
    GameObject* group = nullptr;

    // The click listener keeps a pointer to this object, so it must not be moved or copied from
    // while clicks are expected.
    void Build(test::World& world) {
        world.Load([this](Scene&) {
            canvas = test::MakeCanvas();
            group = test::MakeRect("Group", canvas, {0, 0}, {1080, 1920});
            auto* image = test::MakePanel("Play", group, {0, 0}, {400, 160}, Color::FromHex(0xE6007E));
            // Covers the whole button as a child, so a click lands on the label first and has to
            // be passed up to the button.
            test::MakeRect("Label", image->gameObject(), {0, 0}, {400, 160})->AddComponent<Image>();
            button = image->gameObject()->AddComponent<Button>();
            button->onClick.AddListener([this] { ++clicks; });
        });
        world.Frames(1);
    }
};
}  // namespace

TEST(EventSystem, ClickOnAButtonOrItsChildInvokesOnClickOnce) {
    test::World world;
    ButtonScene s;
    s.Build(world);
    test::UiInput ui(world);
    ASSERT_TRUE(ui.Click("Play"));
    EXPECT_EQ(s.clicks, 1);
    ui.ClickAt({540 + 150, 960});  // on the child label, near the edge
    EXPECT_EQ(s.clicks, 2);
    // The button spans x from 340 to 740: 690 above is inside, 790 here is outside.
    ui.ClickAt({540 + 250, 960});  // beside the button
    EXPECT_EQ(s.clicks, 2);
}

TEST(EventSystem, PressAndReleaseOnDifferentObjectsIsNoClick) {
    test::World world;
    ButtonScene s;
    s.Build(world);
    // Press and release are sent separately, with a frame after each, so the pressed state in
    // between can be seen.
    Input::PointerDown({540, 960});
    world.Frames(1);
    EXPECT_TRUE(s.button->isPressed());
    Input::PointerUp({100, 100});
    world.Frames(1);
    EXPECT_FALSE(s.button->isPressed());
    EXPECT_EQ(s.clicks, 0);
}

// What stands between a click and the button under it.
TEST(EventSystem, FadeGroupsCoversAndDisabledControlsStopClicks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and get the scene
        // as an argument.
        void (*setUp)(ButtonScene&);
    };
    const Case cases[] = {
        {"group that does not block input",
         [](ButtonScene& s) { s.group->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"group that is not interactable",
         [](ButtonScene& s) { s.group->AddComponent<CanvasGroup>()->interactable = false; }},
        {"button not interactable", [](ButtonScene& s) { s.button->SetInteractable(false); }},
        {"button component disabled", [](ButtonScene& s) { s.button->SetEnabled(false); }},
        {"panel drawn over it",
         [](ButtonScene& s) {
             // Spans y from 660 to 1260, over the button's 880 to 1040. Added to the canvas after
             // the group, it is drawn above it.
             test::MakePanel("Cover", s.canvas, {0, 0}, {1080, 600});
         }},
        {"canvas disabled", [](ButtonScene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); }},
        {"object inactive", [](ButtonScene& s) { s.group->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so one obstacle cannot hide the failure of the next.
        test::World world;
        ButtonScene s;
        s.Build(world);
        c.setUp(s);
        test::UiInput ui(world);
        ui.ClickAt({540, 960});
        EXPECT_EQ(s.clicks, 0);
    }
}

TEST(EventSystem, AnInvisibleCoverThatLetsInputThroughDoesNotStopClicks) {
    test::World world;
    ButtonScene s;
    s.Build(world);
    auto* cover = test::MakePanel("Cover", s.canvas, {0, 0}, {1080, 1920});
    // Two ways to let input through: the cover gives up its own raycast target, while the shade
    // keeps it but sits in a group that does not block. Either one failing would stop the click.
    cover->raycastTarget = false;
    auto* shade = test::MakePanel("Shade", s.canvas, {0, 0}, {1080, 1920});
    shade->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    test::UiInput ui(world);
    ui.ClickAt({540, 960});
    EXPECT_EQ(s.clicks, 1);
}

TEST(EventSystem, DragBeginsPastTheThresholdAndCancelsTheClickBelow) {
    std::vector<std::string> journal;
    test::World world;
    ButtonScene s;
    s.Build(world);
    // The probe sits on the button's parent, so a drag that starts on the button must find its
    // handler further up.
    auto* probe = s.group->AddComponent<DragProbe>();
    probe->journal = &journal;
    test::UiInput ui(world);
    // 3 pixels in all: the drag handlers stay silent and the button gets its click.
    ui.Drag({540, 960}, {540, 963}, 3);  // below the threshold: a click
    EXPECT_EQ(s.clicks, 1);
    EXPECT_TRUE(journal.empty());
    // Four steps of 25 pixels. The first passes the threshold, so it brings both "begin" and a
    // "drag".
    ui.Drag({540, 960}, {540, 1060}, 4);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "drag", "drag", "drag", "drag", "end"}));
    // The whole distance is reported: movement made before the drag was recognised is not lost.
    EXPECT_FLOAT_EQ(probe->total.y, 100);
}

TEST(Input, TouchFollowsTheMouseWithItsMovementDuringTheLastFrame) {
    test::World world;
    // Queued here; the touch does not appear until BeginFrame takes the event in.
    Input::PointerDown({10, 10});
    (void)Input::BeginFrame();  // what the event system does at the start of each frame
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::PointerMove({15, 30});
    (void)Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The difference between the two positions: 15 - 10 and 30 - 10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 20}));
    (void)Input::BeginFrame();
    // No event arrived since the last frame, so the finger is still down but has not moved.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::PointerUp({15, 30});
    (void)Input::BeginFrame();
    // Ended lasts for one frame, in which the touch can still be read; the next frame removes it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    (void)Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A press sound sits beside its button: both must hear the press, whichever was added first, and
// the button must still be released and clicked.
TEST(EventSystem, DownAndUpReachEveryDownHandlerOnThePressedObject) {
    // Handles the press but not the release. If the release went just to the first component that
    // took the press, the button would stay pressed whenever the probe came first.
    struct PressProbe : Component, IPointerDownHandler {
        int downs = 0;
        void OnPointerDown(PointerEventData&) override { ++downs; }
    };
    // Both orders run, since components on one object may be called in the order they were added.
    for (bool probeFirst : {true, false}) {
        SCOPED_TRACE(probeFirst ? "probe before the button" : "probe after the button");
        test::World world;
        PressProbe* probe = nullptr;
        Button* button = nullptr;
        int clicks = 0;
        world.Load([&](Scene&) {
            auto* image = test::MakePanel("Play", test::MakeCanvas(), {0, 0}, {400, 160});
            if (probeFirst) probe = image->gameObject()->AddComponent<PressProbe>();
            button = image->gameObject()->AddComponent<Button>();
            if (!probeFirst) probe = image->gameObject()->AddComponent<PressProbe>();
            button->onClick.AddListener([&] { ++clicks; });
        });
        world.Frames(1);
        Input::PointerDown({540, 960});
        world.Frames(1);
        EXPECT_EQ(probe->downs, 1);
        EXPECT_TRUE(button->isPressed());
        Input::PointerUp({540, 960});
        world.Frames(1);
        // The release has to reach the button in either order, and the click has to follow it
        // exactly once.
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(clicks, 1);
    }
}
