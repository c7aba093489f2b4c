/*
 * Edits text as an array of code points, chars_, with text_ as its UTF-8 copy for callers and
 * events. caret_ and anchor_ are positions between characters, and the selection is the range
 * between them. Typed text and keys go through Insert or DeleteSelection and then Changed, which
 * updates the copy, the shown text and the listeners. Focus follows the event system's selection
 * through OnSelect and OnDeselect. Caret drawing and click placement both rely on CaretX, so they
 * agree on where each position lies.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/Font.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine {

void InputField::Awake() {
    Selectable::Awake();
    if (textComponent) {
        textComponent->supportRichText = false;  // typed '<' must stay text
        textComponent->inputOwner = this;
    }
    Refresh();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling a focused field ends its edit, so onEndEdit still fires.
    DeactivateInputField();
}

void InputField::OnDestroy() {
    // Another field may have taken over the text component since Awake; its link is left alone.
    if (textComponent && textComponent->inputOwner == this) textComponent->inputOwner = nullptr;
}

void InputField::Update() {
    // Unscaled time keeps the caret blinking while the game's time is paused.
    blink_ += Time::unscaledDeltaTime();
}

std::string InputField::displayText() const {
    // One star per character, so caret positions in the shown text match those in chars_.
    if (contentType == ContentType::Password) return std::string(chars_.size(), '*');
    return text_;
}

void InputField::SetTextWithoutNotify(std::string value) {
    // The limit counts characters, not bytes, so the cut never splits a multi-byte character.
    std::u32string chars = TextLayout::Decode(value);
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit)
        chars.resize(static_cast<size_t>(characterLimit));
    chars_ = std::move(chars);
    text_ = TextLayout::Encode(chars_);
    caret_ = anchor_ = characterCount();
    Refresh();
}

void InputField::SetText(std::string value) {
    const std::string before = text_;
    SetTextWithoutNotify(std::move(value));
    // Compared after the limit is applied: with a limit of 3 and text "abc", setting "abcd" raises
    // nothing.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int index) {
    caret_ = anchor_ = std::clamp(index, 0, characterCount());
    // A restarted blink begins in its visible half, so the caret shows right after it moves.
    blink_ = 0;
}

void InputField::SetSelectionAnchorPosition(int index) {
    anchor_ = std::clamp(index, 0, characterCount());
}

void InputField::SetSelectionFocusPosition(int index) {
    caret_ = std::clamp(index, 0, characterCount());
    blink_ = 0;
}

std::string InputField::selectedText() const {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (contentType == ContentType::Password) return {};
    return TextLayout::Encode(
        std::u32string_view(chars_).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (EventSystem::current().currentSelectedGameObject() != gameObject())
        EventSystem::current().SetSelectedGameObject(gameObject());
    // Selecting normally delivers OnSelect. If the object was already selected but refused focus
    // then, for instance while not interactable, the event system sends nothing again and focus is
    // taken here.
    if (!focused_) OnSelect();
}

void InputField::DeactivateInputField() {
    if (EventSystem::current().currentSelectedGameObject() == gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);  // delivers OnDeselect
    else if (focused_)
        OnDeselect();
}

void InputField::OnSelect() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    blink_ = 0;
    onSelect.Invoke(text_);
}

void InputField::OnDeselect() {
    if (!focused_) return;
    // Cleared before the listeners run, so one that deactivates the field does not end the edit
    // twice.
    focused_ = false;
    anchor_ = caret_;
    onEndEdit.Invoke(text_);
    onDeselect.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable()) return;
    ActivateInputField();
    SetCaretPosition(CaretIndexAt(e.position));
}

bool InputField::Accepts(char32_t c, int at) const {
    if (c == '\n') return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
            // A minus is accepted only at the very start.
            return (c >= '0' && c <= '9') || (c == '-' && at == 0);
        case ContentType::EmailAddress:
            return c != ' ' && c != '\t';
        default:
            return true;
    }
}

void InputField::DeleteSelection() {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (a == b) return;
    chars_.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    caret_ = anchor_ = a;
}

void InputField::Insert(std::u32string chars) {
    // Compared as a whole at the end, so typing "a" over a selected "a" raises no change.
    const std::u32string before = chars_;
    // Deleting first frees room under the limit: with a limit of 5, "ipp" fits over the "ell" of
    // "hello".
    DeleteSelection();
    for (char32_t c : chars) {
        if (characterLimit > 0 && characterCount() >= characterLimit) break;
        // Refused characters are skipped, not fatal: "1a2" pasted into an integer field gives
        // "12".
        if (!Accepts(c, caret_)) continue;
        chars_.insert(chars_.begin() + caret_, c);
        ++caret_;
    }
    anchor_ = caret_;
    if (chars_ != before) Changed();
}

void InputField::Changed() {
    // text_ and the visible text are updated before the event, so listeners read the new state.
    text_ = TextLayout::Encode(chars_);
    blink_ = 0;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (textComponent) textComponent->SetText(displayText());
    if (placeholder) placeholder->SetEnabled(chars_.empty());
    FitFont();
}

void InputField::FitFont() {
    if (!shrinkToFit || !textComponent || lineType != LineType::SingleLine) return;
    // The original size is remembered once. Starting from the already shrunken size would keep the
    // text from growing back when characters are deleted.
    if (baseFontSize_ <= 0) baseFontSize_ = textComponent->fontSize;
    textComponent->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    const float width = textComponent->transform()->rect().width;
    float size = baseFontSize_;
    textComponent->fontSize = size;
    while (size > minFontSize && textComponent->preferredWidth() > width) {
        // Steps down by 2 but stops at the minimum: from 25 with a minimum of 20 it tries 23, 21
        // and 20.
        size = std::max(minFontSize, size - 2);
        textComponent->fontSize = size;
    }
}

void InputField::OnTextInput(const char* utf8) {
    if (!focused_ || !IsInteractable() || !utf8) return;
    Insert(TextLayout::Decode(utf8));
}

void InputField::OnKey(KeyCode key, bool shift) {
    if (!focused_ || !IsInteractable()) return;
    const int n = characterCount();
    auto move = [&](int to) {
        caret_ = std::clamp(to, 0, n);
        // With shift the anchor stays, which extends the selection.
        if (!shift) anchor_ = caret_;
        blink_ = 0;
    };
    switch (key) {
        case KeyCode::Backspace:
            // Without a selection, the character before the caret is selected, so both cases share
            // one deletion. Caret 3 sets the anchor to 2 and removes the third character.
            if (anchor_ == caret_ && caret_ > 0) anchor_ = caret_ - 1;
            if (anchor_ != caret_) {
                DeleteSelection();
                Changed();
            }
            break;
        case KeyCode::Delete:
            if (anchor_ == caret_ && caret_ < n) anchor_ = caret_ + 1;
            if (anchor_ != caret_) {
                DeleteSelection();
                Changed();
            }
            break;
        case KeyCode::Left:
            // Without shift, a selection collapses to its edge instead of moving by one: for 2 to
            // 5, Left goes to 2 and Right to 5.
            move(!shift && anchor_ != caret_ ? std::min(anchor_, caret_) : caret_ - 1);
            break;
        case KeyCode::Right:
            move(!shift && anchor_ != caret_ ? std::max(anchor_, caret_) : caret_ + 1);
            break;
        case KeyCode::Home:
            move(0);
            break;
        case KeyCode::End:
            move(n);
            break;
        case KeyCode::Return:
            if (lineType == LineType::MultiLineNewline) {
                Insert(U"\n");
            } else {
                // Submit listeners run before the end-of-edit ones that deactivation raises.
                onSubmit.Invoke(text_);
                DeactivateInputField();
            }
            break;
        case KeyCode::Escape:
            DeactivateInputField();
            break;
        default:
            break;
    }
}

// Gives the x of a caret position, counted from the left edge of the text's rectangle, and its
// line. Positions before a character use that character's origin; the one after the last character
// needs its own rule.
float InputField::CaretX(int index, int* lineOut) const {
    *lineOut = 0;
    if (!textComponent) return 0;
    const TextLayoutResult& l = textComponent->layout();
    const auto& origins = l.characterOrigins;
    const int count = static_cast<int>(origins.size());
    if (l.lines.empty()) return 0;
    auto lineOf = [&](int i) {
        // A position on a line boundary belongs to the next line: with lines of 5 and 4
        // characters, 5 is the start of the second.
        for (size_t k = 0; k < l.lines.size(); ++k)
            if (i < l.lines[k].firstChar + l.lines[k].charCount) return static_cast<int>(k);
        return static_cast<int>(l.lines.size()) - 1;
    };
    if (index < count) {
        *lineOut = lineOf(index);
        return origins[static_cast<size_t>(index)].x;
    }
    if (count == 0) return l.lines[0].left;
    *lineOut = static_cast<int>(l.lines.size()) - 1;
    // Measures the shown text, since a password's last glyph is a star and not the typed
    // character.
    const std::u32string shown = TextLayout::Decode(displayText());
    const char32_t last = shown.empty() ? U' ' : shown.back();
    // After a final line break the caret stands at the start of the last line.
    if (last == '\n') return l.lines.back().left;
    const Font* f = textComponent->font ? textComponent->font : Font::Default();
    return origins.back().x +
           f->Advance(last, textComponent->fontSize, textComponent->fontStyle == Text::FontStyle::Bold);
}

int InputField::CaretIndexAt(Vector2 screenPoint) const {
    if (!textComponent || chars_.empty()) return 0;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(textComponent->transform(), screenPoint,
                                                                  nullptr, &local))
        return characterCount();
    const Rect r = textComponent->transform()->rect();
    // Moves the point to the layout's coordinates, which count from the rectangle's lower-left
    // corner.
    const Vector2 p = local - Vector2{r.x, r.y};
    const TextLayoutResult& l = textComponent->layout();
    // The line under the point (the nearest one above or below the text).
    int line = 0;
    for (size_t k = 0; k < l.lines.size(); ++k)
        if (p.y <= l.lines[k].top) line = static_cast<int>(k);
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    // Includes the position after the last character. On a tie the earlier position stays.
    for (int i = 0; i <= characterCount(); ++i) {
        int li = 0;
        const float x = CaretX(i, &li);
        if (li != line) continue;
        const float d = std::fabs(x - p.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void InputField::DrawCaret(DrawList& list, const DrawState& textState) const {
    if (!focused_ || !textComponent) return;
    const TextLayoutResult& l = textComponent->layout();
    if (l.lines.empty()) return;
    const Rect r = textComponent->transform()->rect();
    const Color alpha{1, 1, 1, textState.alpha};
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (a != b) {
        for (size_t k = 0; k < l.lines.size(); ++k) {
            const TextLine& line = l.lines[k];
            const int from = std::max(a, line.firstChar), to = std::min(b, line.firstChar + line.charCount);
            if (from >= to) continue;
            int ignored = 0;
            const float x0 = CaretX(from, &ignored), x1 = CaretX(to, &ignored);
            // At a line's end CaretX(to) would already give the start of the next line, so the
            // line's own right edge is used.
            const float right =
                to == line.firstChar + line.charCount && to < characterCount() ? line.left + line.width : x1;
            list.FillRect(textState.localToDevice,
                          {r.x + x0, r.y + line.bottom, std::max(right - x0, 0.0f), line.top - line.bottom},
                          selectionColor * alpha);
        }
        return;
    }
    // Visible in the first half of each cycle: a rate of 2 gives a quarter second on and a quarter
    // off. A rate of 0 keeps the caret steady.
    if (caretBlinkRate > 0 && std::fmod(blink_ * caretBlinkRate, 1.0f) >= 0.5f) return;
    int lineIndex = 0;
    const float x = CaretX(caret_, &lineIndex);
    const TextLine& line = l.lines[static_cast<size_t>(lineIndex)];
    list.FillRect(textState.localToDevice,
                  {r.x + x - caretWidth / 2, r.y + line.bottom, caretWidth, line.top - line.bottom},
                  caretColor * alpha);
}

}  // namespace engine
