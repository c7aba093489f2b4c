/*
 * Covers two text helpers, one that opens a link after removing its blanks and one that strips
 * accents from text. The link tests compare the URLs the world recorded. The accent tests start
 * with a small table of chosen cases and go on to Unicode's normalization data where it is
 * installed.
 */
#include <gtest/gtest.h>

#include "../../engine/text/UnicodeDataFile.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"
#include "game/core/OpenLink.h"
#include "game/core/ReplaceCharacter.h"
#include "support/World.h"

using game::OpenLink;
using game::ReplaceCharacter;

TEST(OpenLink, OpensTheLinkWithEveryBlankRemoved) {
    test::World world;
    OpenLink::OpenLinkUrl(" https://trivia.example/ desafio?id=3 ");
    OpenLink::OpenLinkUrl("mailto:soporte@trivia.example");
    EXPECT_EQ(world.openedUrls(), (std::vector<std::string>{"https://trivia.example/desafio?id=3",
                                                            "mailto:soporte@trivia.example"}));
}

TEST(OpenLink, AnEmptyOrAbsentLinkOpensNothing) {
    test::World world;
    OpenLink::OpenLinkUrl("");
    OpenLink::OpenLinkUrl(std::nullopt);
    EXPECT_TRUE(world.openedUrls().empty());
}

TEST(ReplaceCharacter, FoldsNonSpacingMarksOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The decomposed "Tecnologi" case is split into two literals because a hex escape takes in
    // every hex digit that follows, and the "a" would become part of it.
    const Case cases[] = {
        {"Cine y Series", "Cine y Series"},
        {"Tecnología", "Tecnologia"},
        {"Tecnologi\xcc\x81"
         "a",
         "Tecnologia"},  // already decomposed
        {"", ""},
        {"ÑANDÚ pingüino", "NANDU pinguino"},
        {"Ça été", "Ca ete"},
        {"\xe0\xa4\x95\xe0\xa4\x83", "\xe0\xa4\x95\xe0\xa4\x83"},  // a spacing mark (Mc) stays
        {"a\xe2\x83\x9d", "a\xe2\x83\x9d"},                        // an enclosing mark (Me) stays
        {"x\xf0\x9d\x85\xa7", "x\xf0\x9d\x85\xa7"},                // a non-spacing mark beyond the BMP stays
        {"ﬁ", "ﬁ"},                                                // compatibility forms are not folded
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceCharacter::RemoveDiacritics(c.in), c.out) << c.in;
}

TEST(ReplaceCharacter, LeavesNoBmpNonSpacingMarkOnUnicodesTestData) {
    const auto cases = test::ReadNormalizationTest();
    if (cases.empty()) GTEST_SKIP() << "unicode-data is not installed";
    size_t failures = 0;
    for (const auto& c : cases) {
        // c[0] is the source text and c[2] its canonical decomposition. Folding must be stable: a
        // second pass changes nothing, and the result is already in form C.
        const std::string folded = ReplaceCharacter::RemoveDiacritics(c[0]);
        bool ok = ReplaceCharacter::RemoveDiacritics(folded) == folded &&
                  engine::Unicode::Normalize(folded, engine::NormalizationForm::C) == folded;
        // The result is decomposed first, since a composed letter would hide its mark from the
        // category check. Marks from U+10000 upwards are exempt, as in the table above.
        for (char32_t cp :
             engine::Utf8::Decode(engine::Unicode::Normalize(folded, engine::NormalizationForm::D)))
            ok = ok && !(cp < 0x10000 && engine::Unicode::Category(cp) == engine::UnicodeCategory::Mn);
        // Every source and its canonical equivalents fold alike.
        ok = ok && ReplaceCharacter::RemoveDiacritics(c[2]) == folded;
        // Every failure is counted, but only the first five are printed.
        if (!ok && ++failures <= 5) ADD_FAILURE() << "source " << c[0];
    }
    EXPECT_EQ(failures, 0u) << "of " << cases.size();
}
