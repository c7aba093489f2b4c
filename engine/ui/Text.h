#pragma once
// A text label: font, size, alignment, wrapping and rich-text tags (see RichText: a tag left open
// runs to the end of the text). The layout is computed on demand and cached until the text, the
// settings or the rectangle's size change. Link regions and character origins come from the
// same layout, so hit tests and the caret match what is drawn.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;
class InputField;

class Text : public Graphic, public ILayoutSource {
  public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class FontStyle { Normal, Bold };

    Font* font = nullptr;  // nullptr: Font::Default()
    float fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    float lineSpacing = 1;
    bool supportRichText = true;

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Layout of the current text in the current rectangle.
    [[nodiscard]] const TextLayoutResult& layout() const;
    [[nodiscard]] float preferredWidth() const { return layout().preferredWidth; }
    [[nodiscard]] float preferredHeight() const { return layout().preferredHeight; }
    [[nodiscard]] float LayoutPreferredWidth() const override { return preferredWidth(); }
    [[nodiscard]] float LayoutPreferredHeight() const override { return preferredHeight(); }
    // Origins (left end of the baseline) of every character of the text without tags, line
    // breaks included, in the rectangle's local space (relative to the pivot, like rect()).
    [[nodiscard]] std::vector<Vector2> characterOrigins() const;
    // The index of the link under a screen point (pixels, y up), -1 when none; and that link's id.
    [[nodiscard]] int FindIntersectingLink(Vector2 screenPoint) const;
    [[nodiscard]] std::optional<std::string> LinkAt(Vector2 screenPoint) const;

    // Set by the input field that shows its text through this label: it draws its caret here.
    const InputField* inputOwner = nullptr;

    void Draw(DrawList& list, const DrawState& state) const override;
    void DrawOverlay(DrawList& list, const DrawState& state) const override;

  private:
    [[nodiscard]] TextLayoutSettings Settings() const;
    std::string text_;
    mutable TextLayoutResult cache_;
    mutable TextLayoutSettings cachedSettings_{};
    mutable Vector2 cachedSize_{-1, -1};
    mutable std::string cachedText_;
    mutable bool cacheValid_ = false;
};

}  // namespace engine
