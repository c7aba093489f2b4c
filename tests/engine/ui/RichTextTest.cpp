/*
 * Checks how marked-up text is split into runs, reduced to plain text, and how colour names and
 * hex codes are read. The functions are static and need no World, so the tests pass strings in and
 * compare what comes back.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace engine;

namespace {
const Color kRed = Color::FromHex(0xFF0000);
const Color kMagenta = Color::FromHex(0xE6007E);
}  // namespace

TEST(RichText, TagsBecomeRunsAndUnknownOrBrokenTagsStayText) {
    struct Case {
        const char* text;
        // A run is written as text, optional colour, bold flag and link id; no colour is nullopt
        // and no link is an empty id.
        std::vector<TextRun> runs;
    };
    // Colours nest, so closing the inner one brings the outer one back, while bold and colour may
    // close in crossed order. Unknown tags and bad colours stay as text, but stray closing tags
    // vanish, leaving two spaces in "stray  closes".
    const Case cases[] = {
        {"plain", {{"plain", std::nullopt, false, ""}}},
        {"a<color=red>b</color>c",
         {{"a", std::nullopt, false, ""}, {"b", kRed, false, ""}, {"c", std::nullopt, false, ""}}},
        {"<color=#E6007E>x</color>", {{"x", kMagenta, false, ""}}},
        {"<color=#E6007E80>x</color>", {{"x", Color::FromRgba8(0xE6, 0x00, 0x7E, 0x80), false, ""}}},
        {"<color=\"red\">x</color>", {{"x", kRed, false, ""}}},
        // A tag left open runs to the end of the text.
        {"ok <color=red>still red", {{"ok ", std::nullopt, false, ""}, {"still red", kRed, false, ""}}},
        {"<b>bold <color=red>both</b> red</color>",
         {{"bold ", std::nullopt, true, ""}, {"both", kRed, true, ""}, {" red", kRed, false, ""}}},
        {"<color=red>a<color=#E6007E>b</color>c</color>",
         {{"a", kRed, false, ""}, {"b", kMagenta, false, ""}, {"c", kRed, false, ""}}},
        {"see <link=terms>the terms</link>.",
         {{"see ", std::nullopt, false, ""},
          {"the terms", std::nullopt, false, "terms"},
          {".", std::nullopt, false, ""}}},
        {"1 < 2 <i>x</i> <color=nope>y", {{"1 < 2 <i>x</i> <color=nope>y", std::nullopt, false, ""}}},
        {"stray </color></b> closes", {{"stray  closes", std::nullopt, false, ""}}},
        {"unfinished <b", {{"unfinished <b", std::nullopt, false, ""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text), c.runs) << c.text;
}

TEST(RichText, StripKeepsOnlyTheText) {
    EXPECT_EQ(RichText::Strip("¿<b>Quién</b> <color=#FFC83D>ganó</color>?"), "¿Quién ganó?");
}

TEST(RichText, ColoursByNameAndHex) {
    // Names match whatever their case.
    EXPECT_EQ(RichText::ParseColor("White"), Color::white());
    EXPECT_EQ(RichText::ParseColor("#2ECC71"), Color::FromHex(0x2ECC71));
    // Five digits fit no accepted length, and G is no hex digit.
    EXPECT_FALSE(RichText::ParseColor("#12345"));
    EXPECT_FALSE(RichText::ParseColor("#GG0000"));
    EXPECT_FALSE(RichText::ParseColor("chartreuse"));
}
