// Forms above the on-screen keyboard, taps that place the caret, and the safe-area, scaler and
// width fitters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "game/ui/FixInputFieldToTouch.h"
#include "game/ui/SafeArea.h"
#include "game/ui/ScrollKeyboyard.h"
#include "game/ui/UICanvasScalerMatch.h"
#include "game/ui/UIHomeScreenManager.h"
#include "game/ui/UIImageKeyboard.h"
#include "game/ui/UISafeArea.h"
#include "game/ui/UISetWidthSize.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;

namespace {

// The prefix stops before the number, so one constant counts the messages for every ratio; the
// tests use that count to tell how often the panel was moved.
constexpr const char* kAdjust = "InputFieldForScreenKeyboardPanelAdjuster: Adjust to keyboard height ratio: ";
// Counted separately from the adjust messages, so a test can tell a delayed return from a panel
// that was never lifted.
constexpr const char* kRevert = "InputFieldForScreenKeyboardPanelAdjuster: Revert to original ";

// A keyboard covering `share` of the 1920-pixel-high headless screen.
void ShowKeyboard(float share) {
    // The rectangle starts at y 0 and spans the full width, so a share of 0.25 gives a keyboard
    // 480 pixels high. Calling this again with another share is how the tests change the height
    // while the keyboard is up.
    TouchScreenKeyboard::Simulate(true, Rect{0, 0, 1080, 1920 * share});
}

// Builds the box with the image and the field on it, and a text label as its child. The label is
// 760 wide in a box of 800, which leaves 20 units on each side. The position is the anchored one
// relative to the parent, and the field is linked to its label by hand through textComponent.
InputField* MakeField(GameObject* parent, const std::string& name, Vector2 position) {
    auto* box = GameObject::Create(name, parent->transform());
    box->transform()->SetAnchoredPosition(position);
    box->transform()->SetSizeDelta({800, 120});
    box->AddComponent<Image>();
    auto* label = GameObject::Create(name + " Text", box->transform());
    label->transform()->SetSizeDelta({760, 120});
    auto* text = label->AddComponent<Text>();
    text->alignment = TextAnchor::MiddleLeft;
    auto* field = box->AddComponent<InputField>();
    field->textComponent = text;
    return field;
}

// A form: a panel of 400 x 600 units holding a name field with the keyboard adjuster on it.
struct Form {
    // The world holds the scene objects; the pointers below only refer into it and must not be
    // used once the form is gone.
    test::World world;
    Transform* panel = nullptr;
    InputField* field = nullptr;
    game::UIImageKeyboard* adjuster = nullptr;

    // The flag picks which of its two ways the adjuster uses to lift the panel: moving the
    // anchored position or raising the lower offset.
    explicit Form(bool byAnchorPosition = true) {
        world.Load([&](Scene&) {
            auto* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<CanvasScaler>();
            auto* p = GameObject::Create("Panel", canvas->transform());
            // The x of 10 is deliberately not zero, so a lift that overwrites x instead of keeping
            // it is noticed.
            p->transform()->SetAnchoredPosition({10, 0});
            p->transform()->SetSizeDelta({400, 600});
            panel = p->transform();
            field = MakeField(p, "Nombre", {0, 0});
            adjuster = field->gameObject()->AddComponent<game::UIImageKeyboard>();
            adjuster->panel = panel;
            adjuster->UseAnchorPosition3D = byAnchorPosition;
        });
        // One frame passes so that the components have had their first frame before a test gives
        // focus or shows a keyboard.
        world.Frames(1);
    }
    // The lower edge tells in both modes whether the panel is lifted, since it rises with the
    // anchored position as well as with the lower offset.
    [[nodiscard]] float lowerY() const { return panel->offsetMin().y; }
};

// The lift is the keyboard's share of the screen times the panel's own height of 600, not the
// keyboard's height in pixels: 0.25 gives 150 and 0.5 gives 300. Both modes must reach the same
// numbers, each in its own property.
TEST(KeyboardPanel, FollowsEveryChangeOfTheKeyboardWhileFocusedAndGoesBackAfterHalfASecond) {
    for (const bool byAnchor : {true, false}) {
        SCOPED_TRACE(byAnchor ? "anchored position" : "lower offset");
        Form form(byAnchor);
        // Taken before focus and keyboard, because the return is checked against these values and
        // not against zero.
        const float start = form.lowerY();
        const Vector2 startAnchored = form.panel->anchoredPosition();
        form.field->ActivateInputField();
        ShowKeyboard(0.25f);
        form.world.Frames(3);
        if (byAnchor)
            EXPECT_FLOAT_EQ(form.panel->anchoredPosition().y, 150);
        else
            EXPECT_FLOAT_EQ(form.lowerY(), 150);
        EXPECT_FLOAT_EQ(form.panel->anchoredPosition().x, startAnchored.x);
        // Three frames have run with the same keyboard, yet there is one message: the adjuster
        // acts on a change of the ratio, not on each frame.
        EXPECT_EQ(form.world.LogCount(kAdjust), 1u);

        ShowKeyboard(0.5f);  // the keyboard grows (a suggestion bar appears)
        form.world.Frames(3);
        if (byAnchor)
            EXPECT_FLOAT_EQ(form.panel->anchoredPosition().y, 300);
        else
            EXPECT_FLOAT_EQ(form.lowerY(), 300);
        EXPECT_EQ(form.world.LogCount(kAdjust), 2u);

        // The two waits enclose the half second: after 0.4 seconds the panel must still be up, and
        // after 0.6 in all it must be back.
        form.field->DeactivateInputField();
        form.world.Advance(0.4);
        EXPECT_NE(form.lowerY(), start) << "the panel waits half a second";
        // The remembered ratio is cleared ahead of the panel's return, so for a while it reads 0
        // with the panel still lifted.
        EXPECT_FLOAT_EQ(form.adjuster->currentKeyboardHeightRatio, 0);
        form.world.Advance(0.2);
        EXPECT_FLOAT_EQ(form.lowerY(), start);
        EXPECT_EQ(form.panel->anchoredPosition(), startAnchored);
        // Each round of the loop builds its own form and world, so the count starts again from
        // zero.
        EXPECT_EQ(form.world.LogCount(kRevert), 1u);
    }
}

// Losing focus schedules the delayed return only when the panel is away from its place. Here it is
// put back by hand first, so the ratio is cleared but no revert message follows.
TEST(KeyboardPanel, LeavingFocusWithThePanelInPlaceSchedulesNoReset) {
    Form form;
    form.field->ActivateInputField();
    ShowKeyboard(0.25f);
    form.world.Frames(2);
    form.adjuster->ResetPanelOffset();
    form.field->DeactivateInputField();
    // A full second is twice the delay, so a reset that had been scheduled would have run by now.
    form.world.Advance(1);
    EXPECT_FLOAT_EQ(form.adjuster->currentKeyboardHeightRatio, 0);
    EXPECT_FALSE(form.world.LogContains(kRevert));
}

// Focus coming back does not cancel a pending reset. The reset is due half a second after focus
// was lost: the first check comes about 0.33 seconds after that moment, the second about 0.73.
TEST(KeyboardPanel, AResetScheduledBeforeFocusCameBackStillRunsUntilTheKeyboardChanges) {
    Form form;
    const float start = form.lowerY();
    form.field->ActivateInputField();
    ShowKeyboard(0.25f);
    form.world.Frames(2);
    form.field->DeactivateInputField();
    // The two frames let the adjuster notice the lost focus and schedule its reset; without them
    // the loss and the return of focus could fall into the same frame.
    form.world.Frames(2);
    form.field->ActivateInputField();
    form.world.Advance(0.3);
    EXPECT_NE(form.lowerY(), start) << "focus came back: the panel is lifted again";
    form.world.Advance(0.4);
    EXPECT_FLOAT_EQ(form.lowerY(), start) << "the earlier reset ran anyway";
    EXPECT_EQ(form.world.LogCount(kRevert), 1u);
    // After the reset the panel stays down while the ratio is still 0.25. Only a new ratio lifts
    // it again, here to 0.3 x 600 = 180.
    ShowKeyboard(0.3f);
    form.world.Frames(2);
    EXPECT_FLOAT_EQ(form.panel->anchoredPosition().y, 180);
}

TEST(KeyboardPanel, WithoutAPanelNothingMovesOrLogs) {
    Form form;
    // Clears the adjuster's link only. The form keeps its own pointer, so the real panel can still
    // be checked for movement.
    form.adjuster->panel = nullptr;
    form.field->ActivateInputField();
    ShowKeyboard(0.25f);
    form.world.Frames(3);
    EXPECT_FALSE(form.world.LogContains(kAdjust));
    EXPECT_FLOAT_EQ(form.panel->anchoredPosition().y, 0);
}

// Unlike the panel adjuster, the scroll lifter works with the keyboard's height in pixels and adds
// the local y of the focused field. It ignores the keyboard while none of its listed fields has
// focus.
TEST(ScrollLifter, LiftsTheContentByTheKeyboardPlusTheFocusedFieldAndPutsItBack) {
    test::World world;
    Transform* content = nullptr;
    std::vector<InputField*> fields;
    world.Load([&](Scene&) {
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* view = GameObject::Create("Scroll", canvas->transform());
        view->transform()->SetSizeDelta({900, 1200});
        auto* c = GameObject::Create("Content", view->transform());
        c->transform()->SetSizeDelta({900, 2000});
        // Both values differ from zero, so the test can see that x is kept and that the return
        // goes to the stored start, not to the origin.
        c->transform()->SetLocalPosition({5, 40, 0});
        content = c->transform();
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        // One field above and one below the middle, so the focused field's own offset makes a
        // visible difference to the lift.
        fields = {MakeField(c, "Correo", {0, 300}), MakeField(c, "Clave", {0, -200})};
        auto* lifter = view->AddComponent<game::ScrollKeyboyard>();
        lifter->scrollRect = scroll;
        lifter->inputFields = fields;
    });
    world.Frames(1);
    const Vector3 start = content->localPosition();

    // The keyboard is shown before any field has focus, to prove that the keyboard alone does not
    // move the content.
    ShowKeyboard(0.25f);
    world.Frames(2);
    EXPECT_EQ(content->localPosition(), start) << "no watched field has focus";

    fields[1]->ActivateInputField();
    world.Frames(2);
    EXPECT_FLOAT_EQ(content->localPosition().x, start.x);
    // 480 is a quarter of 1920. With a local y of -200 the content lands at 280; its starting y of
    // 40 is not part of the sum.
    EXPECT_FLOAT_EQ(content->localPosition().y, 480 + fields[1]->transform()->localPosition().y);

    // The test only hides the keyboard and does not deactivate the field, so hiding it must be
    // enough to bring the content back.
    TouchScreenKeyboard::Simulate(false);
    world.Frames(2);
    EXPECT_EQ(content->localPosition(), start);
}

// A tap can choose only among the places in front of a character. For the four letters of "hola"
// these are 0 to 3, so even a tap beyond the text gives 3 and not 4. An empty text gives 0.
TEST(TapToCaret, PutsCaretAndSelectionOnTheNearestCharacterOriginNeverPastTheLast) {
    struct Case {
        const char* text;
        // At 0.99 the tap lands 792 pixels from the left edge, still inside the field. At 0 it
        // lands on the edge itself, 20 units before the label begins.
        float xShare;  // of the field's width on screen, from its left edge
        int expected;
    };
    const std::vector<Case> cases = {
        {"hola", 0.99f, 3},  // far beyond the text: the last character's origin
        {"hola", 0.0f, 0},
        {"", 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.xShare));
        test::World world;
        InputField* field = nullptr;
        world.Load([&](Scene&) {
            auto* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<CanvasScaler>();
            // Added before the field so the tap reaches it.
            auto* box = GameObject::Create("Campo", canvas->transform());
            box->transform()->SetSizeDelta({800, 120});
            box->AddComponent<Image>();
            box->AddComponent<game::FixInputFieldToTouch>();
            auto* label = GameObject::Create("Campo Text", box->transform());
            label->transform()->SetSizeDelta({760, 120});
            auto* text = label->AddComponent<Text>();
            text->alignment = TextAnchor::MiddleLeft;
            field = box->AddComponent<InputField>();
            field->textComponent = text;
        });
        world.Frames(1);
        field->SetTextWithoutNotify(c.text);
        world.Frames(1);
        const auto centre = test::UiInput::ScreenCenter("Campo");
        // Stops the case here if the field has no place on screen, since the lines below read the
        // result through a pointer-like access.
        ASSERT_TRUE(centre);
        // The field is 800 units wide; the headless screen has the design's size (one pixel a unit).
        const float left = centre->x - 400;
        test::UiInput(world).ClickAt({left + 800 * c.xShare, centre->y});
        EXPECT_TRUE(field->isFocused());
        EXPECT_EQ(field->caretPosition(), c.expected);
        // Both ends of the selection must move with the caret; if one stayed behind, the tap would
        // leave a stretch of text selected.
        EXPECT_EQ(field->selectionAnchorPosition(), c.expected);
        EXPECT_EQ(field->selectionFocusPosition(), c.expected);
    }
}

// Each case runs two fitters under the same screen settings and checks their anchors as shares of
// the parent. The bottom anchor is the safe area's y divided by the screen height, and the top
// anchor is y plus height divided by it.
TEST(SafeAreaFitters, KeepOnlyTheVerticalInsetsAndFillTheParentInLandscapeRight) {
    struct Case {
        const char* name;
        Rect safe;
        ScreenOrientation orientation;
        // Used by SafeArea alone. When it is off, the bottom anchor stays at 0 while the top one
        // still follows the safe area.
        bool scaleY;
        Vector2 uiMin, uiMax;    // UISafeArea
        Vector2 fitMin, fitMax;  // SafeArea
    };
    // A safe area from y 100 with a height of 1700 ends at 1800, so the anchors are 0.9375 and
    // about 0.052.
    const float top = 1800.0f / 1920, bottom = 100.0f / 1920;
    // The last two cases share one safe area, which runs from x 60 to 1020. In portrait the side
    // insets are dropped and the vertical ones kept; in landscape right all of them are dropped.
    const std::vector<Case> cases = {
        {"full screen",
         {0, 0, 1080, 1920},
         ScreenOrientation::Portrait,
         true,
         {0, 0},
         {1, 1},
         {0, 0},
         {1, 1}},
        {"notch and home bar",
         {0, 100, 1080, 1700},
         ScreenOrientation::Portrait,
         true,
         {0, bottom},
         {1, top},
         {0, bottom},
         {1, top}},
        {"home bar, no scaleY",
         {0, 100, 1080, 1700},
         ScreenOrientation::Portrait,
         false,
         {0, bottom},
         {1, top},
         {0, 0},
         {1, top}},
        {"side insets ignored",
         {60, 100, 960, 1700},
         ScreenOrientation::Portrait,
         true,
         {0, bottom},
         {1, top},
         {0, bottom},
         {1, top}},
        {"landscape right",
         {60, 100, 960, 1700},
         ScreenOrientation::LandscapeRight,
         false,
         {0, 0},
         {1, 1},
         {0, 0},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::World world;
        // Orientation and safe area are set before the scene loads, so the fitters meet them from
        // their creation on.
        Screen::SetOrientation(c.orientation);
        Screen::SetSafeArea(c.safe);
        game::UISafeArea* ui = nullptr;
        game::SafeArea* fit = nullptr;
        world.Load([&](Scene&) {
            auto* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            ui = GameObject::Create("Contenido", canvas->transform())->AddComponent<game::UISafeArea>();
            fit = GameObject::Create("Pantalla", canvas->transform())->AddComponent<game::SafeArea>();
            fit->scaleY = c.scaleY;
        });
        world.Frames(1);
        EXPECT_EQ(ui->transform()->anchorMin(), c.uiMin);
        EXPECT_EQ(ui->transform()->anchorMax(), c.uiMax);
        EXPECT_EQ(fit->transform()->anchorMin(), c.fitMin);
        EXPECT_EQ(fit->transform()->anchorMax(), c.fitMax);
    }
}

// The fitter has already applied the first safe area when the second arrives, so reading it once
// at the start would not be enough.
TEST(SafeAreaFitters, FollowASafeAreaThatChangesLater) {
    test::World world;
    game::UISafeArea* ui = nullptr;
    world.Load([&](Scene&) {
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        ui = GameObject::Create("Contenido", canvas->transform())->AddComponent<game::UISafeArea>();
    });
    world.Frames(1);
    // 96 pixels are cut off at the top, which moves the top anchor to 0.95. One frame is all the
    // fitter gets to notice.
    Screen::SetSafeArea({0, 0, 1080, 1824});
    world.Frames(1);
    EXPECT_FLOAT_EQ(ui->transform()->anchorMax().y, 1824.0f / 1920);
}

// Compares the object's proportions with those of the reference, 1080 / 1920 = 0.5625. 1080 x 2400
// gives 0.45, which is narrower, so the width is matched (0); 1440 x 1920 gives 0.75, so the
// height is matched (1).
TEST(ScalerMatch, FitsTheWidthOnNarrowerScreensAndTheHeightOtherwise) {
    test::World world;
    CanvasScaler* scaler = nullptr;
    Transform* rect = nullptr;
    world.Load([&](Scene&) {
        auto* o = GameObject::Create("Escala");
        o->transform()->SetSizeDelta({1080, 2400});
        scaler = o->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        // Starts between the two possible results, so a component that did nothing would fail the
        // first check.
        scaler->matchWidthOrHeight = 0.5f;
        o->AddComponent<game::UICanvasScalerMatch>();
        rect = o->transform();
    });
    world.Frames(1);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0);
    // No frame runs between the new size and the check: the match must be updated while the size
    // is being set.
    rect->SetSizeDelta({1440, 1920});  // a tablet
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
    rect->SetSizeDelta({1080, 1920});  // exactly the reference: fit the height
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
}

// Only the width is handed on. The panels get different heights, 1500 and 1600, so a copy of the
// whole size would show at once.
TEST(WidthCopier, GivesThePanelsItsWidthOnInitialiseAndOnResizeKeepingTheirHeight) {
    test::World world;
    game::UIHomeScreenManager* manager = nullptr;
    Transform* own = nullptr;
    std::vector<Transform*> panels;
    world.Load([&](Scene&) {
        manager = GameObject::Create("Home")->AddComponent<game::UIHomeScreenManager>();
        auto* o = GameObject::Create("Ancho");
        o->transform()->SetSizeDelta({1170, 100});
        own = o->transform();
        for (int i = 0; i < 2; ++i) {
            auto* p = GameObject::Create("Tab " + std::to_string(i));
            p->transform()->SetSizeDelta({1080, 1500 + 100.0f * i});
            panels.push_back(p->transform());
        }
        auto* copier = o->AddComponent<game::UISetWidthSize>();
        copier->panels = panels;
        copier->homeManager = manager;
        // The null goes into the copier's list alone; the test's own list keeps its two valid
        // panels for the checks below.
        copier->panels.push_back(nullptr);  // a missing panel is skipped
    });
    world.Frames(1);  // the manager initialises on its first frame
    EXPECT_FLOAT_EQ(panels[0]->rect().width, 1170);
    EXPECT_FLOAT_EQ(panels[1]->rect().width, 1170);
    EXPECT_FLOAT_EQ(panels[1]->rect().height, 1600);
    // The resize must reach the panels within this call, as no frame follows before they are read.
    own->SetSizeDelta({1284, 100});
    EXPECT_FLOAT_EQ(panels[0]->rect().width, 1284);
    EXPECT_FLOAT_EQ(panels[0]->rect().height, 1500);
    (void)manager;
}

}  // namespace
