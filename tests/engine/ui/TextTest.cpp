/*
 * Checks font measuring and the layout of labels: line breaks, alignment, character origins, link
 * areas and glyph colours. MakeLabel puts a label on a canvas, and the tests read the result from
 * layout() or characterOrigins(). Glyphs, characters and bytes are counted separately, since
 * blanks, tags and accented letters make these numbers differ.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/gfx/Font.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "support/World.h"

using namespace engine;

namespace {
// Fixes the font size at 40, so that the box sizes chosen by the tests decide whether the text
// wraps.
Text* MakeLabel(GameObject* canvas, const std::string& text, Vector2 size,
                TextAnchor alignment = TextAnchor::UpperLeft) {
    auto* t = test::MakeRect("Label", canvas, {0, 0}, size)->AddComponent<Text>();
    t->fontSize = 40;
    t->alignment = alignment;
    t->SetText(text);
    return t;
}
}  // namespace

TEST(Text, TheLatoFontIsFoundAndMeasuresSpanishLetters) {
    Font* f = Font::Get("Lato-Bold");
    EXPECT_TRUE(f->hasFile());
    EXPECT_GT(f->Advance(U'ñ', 40, false), 10);
    EXPECT_GT(f->Advance('W', 40, false), f->Advance('i', 40, false));
    // The flag may leave the width as it is but must not shrink it noticeably; the factor 0.99
    // gives room for rounding.
    EXPECT_GT(f->Advance('W', 40, true), f->Advance('W', 40, false) * 0.99f);
}

// The text is plain ASCII, so its byte length of 19 is also its number of characters.
TEST(Text, WrapsAtSpacesAndAlignsLines) {
    test::World world;
    Text* label = nullptr;
    world.Load([&](Scene&) {
        label = MakeLabel(test::MakeCanvas(), "uno dos tres cuatro", {250, 400}, TextAnchor::UpperCenter);
    });
    const TextLayoutResult& l = label->layout();
    // At least two lines are needed for the comparison of baselines below.
    ASSERT_GE(l.lines.size(), 2u);
    for (const TextLine& line : l.lines) {
        EXPECT_LE(line.width, 250.01f);
        EXPECT_NEAR(line.left, (250 - line.width) / 2, 0.01f);  // centred
    }
    EXPECT_GT(l.lines[0].baseline, l.lines[1].baseline);  // y grows upwards
    EXPECT_GT(label->preferredWidth(), 250);              // unwrapped it would not fit
    // Every character has an origin, the blanks where lines wrap included.
    EXPECT_EQ(l.characterOrigins.size(), std::string("uno dos tres cuatro").size());
    // Blanks have origins but draw no glyph: 3 + 3 + 4 + 6 letters.
    EXPECT_EQ(l.glyphs.size(), 16u);
}

TEST(Text, CharacterOriginsAdvanceAlongTheLineInLocalSpace) {
    test::World world;
    Text* label = nullptr;
    world.Load([&](Scene&) { label = MakeLabel(test::MakeCanvas(), "<b>Hola</b> ñandú", {800, 100}); });
    const auto origins = label->characterOrigins();
    // Four letters, one blank and five letters make 10.
    ASSERT_EQ(origins.size(), 10u);       // tags are not characters; ñ and ú are one each
    EXPECT_FLOAT_EQ(origins[0].x, -400);  // the rectangle's left edge, relative to the pivot
    for (size_t i = 1; i < origins.size(); ++i) EXPECT_GT(origins[i].x, origins[i - 1].x);
    // The bold "a" and the plain "ú" share one line, so a change of style does not move the origin
    // vertically.
    EXPECT_FLOAT_EQ(origins[3].y, origins[9].y);
}

TEST(Text, LinkRegionsAreHitByScreenPoints) {
    test::World world;
    Text* label = nullptr;
    world.Load([&](Scene&) {
        label = MakeLabel(test::MakeCanvas(),
                          "Lee los <link=tyc>términos</link> y <link=mail>escríbenos</link>", {1000, 100});
    });
    world.Frames(1);
    const TextLayoutResult& l = label->layout();
    ASSERT_EQ(l.links.size(), 2u);
    EXPECT_EQ(l.links[0].id, "tyc");
    // The link stays on one line, so it has a single box.
    ASSERT_EQ(l.links[0].rects.size(), 1u);
    // Centre of the first link's box, from the label's lower-left corner to the screen.
    const Rect screen = RectTransformUtility::ScreenRect(label->transform());
    // Link boxes are measured from the label's lower-left corner, so adding that corner on screen
    // gives a screen point, as long as one unit is one pixel.
    const Vector2 inLink = Vector2{screen.x, screen.y} + l.links[0].rects[0].center();
    EXPECT_EQ(label->LinkAt(inLink), "tyc");
    // Two pixels from the left edge, at the same height, lies the word "Lee", outside both links;
    // -1 means no link was hit.
    EXPECT_EQ(label->FindIntersectingLink(Vector2{screen.x + 2, screen.y + l.links[0].rects[0].center().y}),
              -1);
    const Vector2 inSecond = Vector2{screen.x, screen.y} + l.links[1].rects[0].center();
    EXPECT_EQ(label->LinkAt(inSecond), "mail");
}

TEST(Text, AnUnclosedColourTagColoursTheRestOfTheText) {
    test::World world;
    Text* label = nullptr;
    world.Load([&](Scene&) { label = MakeLabel(test::MakeCanvas(), "a<color=#E74C3C>bc", {400, 100}); });
    const auto& glyphs = label->layout().glyphs;
    // The tag itself draws nothing, which leaves only "a", "b" and "c".
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].color, Color::white());
    EXPECT_EQ(glyphs[1].color, Color::FromHex(0xE74C3C));
    EXPECT_EQ(glyphs[2].color, Color::FromHex(0xE74C3C));
}
