/*
 * Exercises text fields from the outside and through their own methods: focus, typing, selection,
 * filtering, masking, caret placement and the events they raise. FormScene builds a canvas with
 * two fields, and each test builds it in a fresh World before using its pointers, which are null
 * until then. Some tests act through UiInput and Input::TypeText, running a frame to deliver typed
 * text. Others call the field directly and check the effect at once.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "support/EventRecorder.h"
#include "support/UiInput.h"
#include "support/World.h"

using namespace engine;

namespace {
// Two fields on a canvas, each with a label and a placeholder; "Elsewhere" is a plain panel.
struct FormScene {
    InputField* name = nullptr;
    InputField* secret = nullptr;
    Text* hint = nullptr;

    // The field shares its object with the box image, while the label and the placeholder are
    // children 760 wide, which leaves 20 units free on either side of the 800-wide box. Pass null
    // for placeholderOut when the placeholder is not needed later.
    InputField* MakeField(GameObject* canvas, const std::string& id, float y, Text** placeholderOut) {
        Image* box = test::MakePanel(id, canvas, {0, y}, {800, 120});
        auto* label =
            test::MakeRect(id + " Text", box->gameObject(), {0, 0}, {760, 120})->AddComponent<Text>();
        label->alignment = TextAnchor::MiddleLeft;
        auto* placeholder =
            test::MakeRect(id + " Hint", box->gameObject(), {0, 0}, {760, 120})->AddComponent<Text>();
        placeholder->SetText("Escribe aquí");
        // The placeholder covers the same area as the label, so it is taken out of pointer hits to
        // keep it from catching presses meant for the field.
        placeholder->raycastTarget = false;
        auto* field = box->gameObject()->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = placeholder;
        if (placeholderOut) *placeholderOut = placeholder;
        return field;
    }

    void Build(test::World& world) {
        world.Load([this](Scene&) {
            auto* canvas = test::MakeCanvas();
            name = MakeField(canvas, "Name", 300, &hint);
            secret = MakeField(canvas, "Secret", 0, nullptr);
            secret->contentType = InputField::ContentType::Password;
            // This panel spans y from -700 to -500, well below the Secret field (-60 to 60), so a
            // click on it cannot land on a field.
            test::MakePanel("Elsewhere", canvas, {0, -600}, {400, 200});
        });
        world.Frames(1);
    }
};
}  // namespace

TEST(InputField, TypingEditsTheTextAndNotifiesInOrder) {
    // Declared before the world, the recorder is destroyed after it and so outlives the fields it
    // watches.
    test::EventRecorder rec;
    test::World world;
    FormScene s;
    s.Build(world);
    rec.Watch("select", s.name->onSelect);
    rec.Watch("changed", s.name->onValueChanged);
    rec.Watch("endEdit", s.name->onEndEdit);
    rec.Watch("deselect", s.name->onDeselect);
    test::UiInput ui(world);

    ASSERT_TRUE(ui.Type("Name", "Ana"));
    EXPECT_TRUE(s.name->isFocused());
    EXPECT_FALSE(s.hint->enabled());
    ui.Type("Name", "ñ");  // a second click keeps the focus; it lands right of the short text, so the caret
                           // goes to the end
    EXPECT_EQ(s.name->text(), "Anañ");
    // Removes the whole "ñ", although it takes two bytes in UTF-8.
    ui.PressKey(KeyCode::Backspace);
    ui.PressKey(KeyCode::Home);
    Input::TypeText("¡");
    world.Frames(1);
    EXPECT_EQ(s.name->text(), "¡Ana");
    ui.Click("Elsewhere");  // a press on something else ends the edit
    EXPECT_FALSE(s.name->isFocused());
    // The four changes are "Ana" typed in one go, "ñ", the Backspace and "¡". Home moves only the
    // caret and raises nothing, and the second click on the field raises no second select.
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"select", "changed", "changed", "changed", "changed",
                                                     "endEdit", "deselect"}));
    // The last event, deselect, carries the final text as its argument.
    EXPECT_EQ(rec.raises().back().args, (std::vector<std::string>{"¡Ana"}));
}

TEST(InputField, TextGoesOnlyToTheFocusedFieldAndReturnEndsTheEdit) {
    test::World world;
    FormScene s;
    s.Build(world);
    test::UiInput ui(world);
    ui.Type("Secret", "clave");
    EXPECT_EQ(s.name->text(), "");
    EXPECT_EQ(s.secret->text(), "clave");
    ui.PressKey(KeyCode::Return);
    EXPECT_FALSE(s.secret->isFocused());
    // With no field focused, this text is dropped instead of going back to the field edited last.
    Input::TypeText("zzz");
    world.Frames(1);
    EXPECT_EQ(s.secret->text(), "clave");
}

TEST(InputField, APasswordFieldNeverShowsItsText) {
    test::World world;
    FormScene s;
    s.Build(world);
    test::UiInput ui(world);
    ui.Type("Secret", "contraseña1");
    EXPECT_EQ(s.secret->text(), "contraseña1");
    // One asterisk stands for one character, not one byte: "contraseña1" has 11 characters but 12
    // bytes in UTF-8.
    EXPECT_EQ(s.secret->displayText(), "***********");
    EXPECT_EQ(s.secret->textComponent->text(), "***********");
    // The caret is at the end after typing, so an anchor at 0 would select the whole text.
    s.secret->SetSelectionAnchorPosition(0);
    EXPECT_EQ(s.secret->selectedText(), "");  // nothing to copy out either
    s.secret->SetText("otra");
    EXPECT_EQ(test::UiQuery::Label("Secret Text"), "****");
}

TEST(InputField, SelectionIsReplacedAndLimitsAndContentTypesFilter) {
    test::World world;
    FormScene s;
    s.Build(world);
    s.name->SetText("hola mundo");
    s.name->ActivateInputField();
    // Placing the caret collapses the selection at 5; moving only the focus to 10 then selects
    // characters 5 to 9.
    s.name->SetCaretPosition(5);
    s.name->SetSelectionFocusPosition(10);
    EXPECT_EQ(s.name->selectedText(), "mundo");
    s.name->OnTextInput("amigo");
    EXPECT_EQ(s.name->text(), "hola amigo");
    // Passing true extends the selection: two steps left from 10 select "go", which Delete removes
    // as a whole. Without a selection it would take only the "g".
    s.name->OnKey(KeyCode::Left, true);
    s.name->OnKey(KeyCode::Left, true);
    s.name->OnKey(KeyCode::Delete, false);
    EXPECT_EQ(s.name->text(), "hola ami");

    s.name->characterLimit = 10;
    // Eight characters are present and the limit is 10, so only "go" gets in. SetText is cut to
    // the same limit, below, after the space that is the tenth character.
    s.name->OnTextInput("gos y más");
    EXPECT_EQ(s.name->text(), "hola amigo");
    s.name->SetText("demasiado largo para el límite");
    EXPECT_EQ(s.name->text(), "demasiado ");

    // A limit of 0 means no limit, as the five characters accepted below show.
    s.name->characterLimit = 0;
    s.name->contentType = InputField::ContentType::IntegerNumber;
    s.name->SetText("");
    // The letter is dropped, and so is the second minus, because a sign is accepted only at the
    // start.
    s.name->OnTextInput("-12a3-4");
    EXPECT_EQ(s.name->text(), "-1234");
}

TEST(InputField, TheCaretGoesToTheNearestCharacterOrigin) {
    test::World world;
    FormScene s;
    s.Build(world);
    s.name->SetText("abcdef");
    Canvas::ForceUpdateAll();
    const auto origins = s.name->textComponent->characterOrigins();
    ASSERT_EQ(origins.size(), 6u);
    const Rect screen = RectTransformUtility::ScreenRect(s.name->textComponent->transform());
    const Rect local = s.name->textComponent->transform()->rect();
    // Adds a local distance to a screen position without scaling, which holds only while one
    // canvas unit is one pixel.
    auto screenX = [&](float localX) { return screen.x + (localX - local.x); };
    const float y = screen.center().y;
    // Just right of the origin of 'c', and a little left of the origin of 'e'.
    EXPECT_EQ(s.name->CaretIndexAt({screenX(origins[2].x + 1), y}), 2);
    EXPECT_EQ(s.name->CaretIndexAt({screenX(origins[4].x - 1), y}), 4);
    EXPECT_EQ(s.name->CaretIndexAt({screenX(local.x - 50), y}), 0);
    EXPECT_EQ(s.name->CaretIndexAt({screen.xMax() - 1, y}), 6);  // past the end: after the last character

    test::UiInput ui(world);
    // A plain click puts caret and anchor together at 3, so the "X" is inserted between "c" and
    // "d" and replaces nothing.
    ui.ClickAt({screenX(origins[3].x + 1), y});
    EXPECT_EQ(s.name->caretPosition(), 3);
    EXPECT_EQ(s.name->selectionAnchorPosition(), 3);
    Input::TypeText("X");
    world.Frames(1);
    EXPECT_EQ(s.name->text(), "abcXdef");
}

TEST(InputField, HidingAFocusedFieldEndsItsEditAndItTakesNoMoreText) {
    test::EventRecorder rec;
    test::World world;
    FormScene s;
    s.Build(world);
    rec.Watch("endEdit", s.name->onEndEdit);
    test::UiInput ui(world);
    ui.Type("Name", "Ana");
    // Deactivating the object ends the edit at once; no frame runs before the checks below.
    s.name->gameObject()->SetActive(false);
    EXPECT_FALSE(s.name->isFocused());
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"endEdit"}));
    Input::TypeText("zzz");
    world.Frames(1);
    EXPECT_EQ(s.name->text(), "Ana");
}
