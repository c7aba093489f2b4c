#pragma once
// A one-line (or multi-line) text entry. A click selects it (focus) and puts the caret at the
// nearest character origin; typing inserts at the caret, replacing the selection; Backspace,
// Delete, arrows (Shift extends the selection), Home and End edit and move; Return ends the edit
// of a one-line field, Escape of any. Text arrives through the EventSystem from SDL text input.
// The caret and selection are character indices into text(); the selection runs between the
// anchor and the focus (caret) positions. A password field shows one '*' per character, never
// the text, in its label. Notifications: onSelect when it gains focus, onValueChanged on every
// change of the text, onSubmit when Return ends the edit of a one-line field (before it loses
// focus), onEndEdit then onDeselect when it loses focus. With shrinkToFit, a one-line field's label
// never wraps: its font gets smaller, down to minFontSize, while the text is wider than the label.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class Graphic;
class DrawList;
struct DrawState;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public ITextInputHandler {
  public:
    enum class ContentType { Standard, Password, EmailAddress, IntegerNumber };
    enum class LineType { SingleLine, MultiLineNewline };

    Text* textComponent = nullptr;   // shows the text (asterisks for passwords); rich text is off
    Graphic* placeholder = nullptr;  // enabled while the text is empty
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // 0: none
    Color caretColor = Color::FromHex(0x2A0E52);
    Color selectionColor = Color::FromHex(0xE6007E, 0.35f);
    float caretWidth = 4;          // layout units
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it on
    bool shrinkToFit = false;
    float minFontSize = 24;

    ActionList<const std::string&> onValueChanged;
    ActionList<const std::string&> onSubmit;
    ActionList<const std::string&> onEndEdit;
    ActionList<const std::string&> onSelect;
    ActionList<const std::string&> onDeselect;

    [[nodiscard]] const std::string& text() const { return text_; }
    // Sets the text (cut to the limit), puts the caret at its end and raises onValueChanged when
    // the text changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // The text as the label shows it.
    [[nodiscard]] std::string displayText() const;
    [[nodiscard]] int characterCount() const { return static_cast<int>(chars_.size()); }

    [[nodiscard]] bool isFocused() const { return focused_; }
    // Gives the field focus (selecting it in the EventSystem) / takes it away.
    void ActivateInputField();
    void DeactivateInputField();

    [[nodiscard]] int caretPosition() const { return caret_; }
    [[nodiscard]] int selectionAnchorPosition() const { return anchor_; }
    [[nodiscard]] int selectionFocusPosition() const { return caret_; }
    // Index setters clamp to 0..characterCount. SetCaretPosition also collapses the selection.
    void SetCaretPosition(int index);
    void SetSelectionAnchorPosition(int index);
    void SetSelectionFocusPosition(int index);
    [[nodiscard]] std::string selectedText() const;
    // The caret index whose place (a character origin, or the end of the text) is nearest to a
    // screen point's x on the line under it; ties go to the first.
    [[nodiscard]] int CaretIndexAt(Vector2 screenPoint) const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;  // a hidden field loses focus (its edit ends)
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const char* utf8) override;
    void OnKey(KeyCode key, bool shift) override;

    // Draws the selection and the blinking caret over the label (the label's overlay step).
    void DrawCaret(DrawList& list, const DrawState& textState) const;

  private:
    void Insert(std::u32string chars);
    void DeleteSelection();
    void Refresh();
    void Changed();
    [[nodiscard]] bool Accepts(char32_t c, int at) const;
    [[nodiscard]] float CaretX(int index, int* line) const;  // label-local, from its lower-left

    void FitFont();

    float baseFontSize_ = 0;  // the label's own size, before any shrinking
    std::u32string chars_;
    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    bool focused_ = false;
    float blink_ = 0;
};

}  // namespace engine
