/*
 * Checks the text helpers in two layers: UTF-8 conversion first, then character categories and
 * normal forms. Expected values are written out by hand, except for the normalisation run, which
 * takes its cases from the data file reader. Malformed input is expected to be repaired with
 * U+FFFD, in both layers.
 */
#include <gtest/gtest.h>

#include "UnicodeDataFile.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"

using namespace engine;

TEST(Utf8, DecodesEncodesAndRepairsBadBytes) {
    EXPECT_EQ(Utf8::Decode("¿Sí?😀"), (std::u32string{U'¿', U'S', U'í', U'?', U'😀'}));
    EXPECT_EQ(Utf8::Encode(U"ñ😀"), "ñ😀");
    // Counts code points, not bytes: these four take 1 + 2 + 1 + 4 = 8 bytes.
    EXPECT_EQ(Utf8::Length("Año😀"), 4u);
    EXPECT_TRUE(Utf8::IsValid("Año"));
    for (std::string bad : {"\xff", "a\xc3", "\xed\xa0\x80" /* a surrogate */, "\xc0\xaf" /* overlong */}) {
        EXPECT_FALSE(Utf8::IsValid(bad));
        // A repaired string must be valid again, and must show the repair as EF BF BD, the UTF-8
        // form of U+FFFD.
        EXPECT_TRUE(Utf8::IsValid(Utf8::Encode(Utf8::Decode(bad))));
        EXPECT_NE(Utf8::Encode(Utf8::Decode(bad)).find("\xEF\xBF\xBD"), std::string::npos);
    }
}

TEST(Utf8, ConvertsToUtf16WithSurrogatePairsAndBack) {
    const std::u16string units = Utf8::ToUtf16("a😀é");
    // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(units, (std::u16string{u'a', 0xD83D, 0xDE00, u'é'}));
    EXPECT_EQ(Utf8::FromUtf16(units), "a😀é");
    EXPECT_EQ(Utf8::FromUtf16(std::u16string{u'x', 0xD83D}), "x\xEF\xBF\xBD");
}

TEST(Utf8, ChangesCaseAndTrimsUnicodeBlanks) {
    EXPECT_EQ(Utf8::ToUpper("ñandú"), "ÑANDÚ");
    EXPECT_EQ(Utf8::ToLower("ÁRBOL"), "árbol");
    // U+00A0 takes two bytes in UTF-8, so trimming byte by byte for ASCII blanks would miss it.
    EXPECT_EQ(Utf8::Trim("\u00a0 \t hola mundo \n"), "hola mundo");
    EXPECT_EQ(Utf8::Trim("   "), "");
}

TEST(Unicode, CategoriesOfSampleCharacters) {
    struct Case {
        char32_t cp;
        UnicodeCategory category;
    };
    // 0x1D167 lies above the 16-bit range, and 0x110000 is one past the last code point, so it
    // must come out as unassigned.
    for (const Case& c :
         {Case{U'A', UnicodeCategory::Lu}, Case{U'ñ', UnicodeCategory::Ll}, Case{0x0301, UnicodeCategory::Mn},
          Case{0x0903, UnicodeCategory::Mc}, Case{0x20DD, UnicodeCategory::Me},
          Case{U'7', UnicodeCategory::Nd}, Case{U' ', UnicodeCategory::Zs}, Case{U'¿', UnicodeCategory::Po},
          Case{0x1D167, UnicodeCategory::Mn}, Case{0x110000, UnicodeCategory::Cn}})
        EXPECT_EQ(Unicode::Category(c.cp), c.category) << std::hex << static_cast<uint32_t>(c.cp);
}

TEST(Unicode, NormalisationMatchesUnicodesOwnTestData) {
    const auto cases = test::ReadNormalizationTest();
    if (cases.empty()) GTEST_SKIP() << "unicode-data is not installed";
    size_t failures = 0;
    for (const auto& c : cases) {
        const bool ok = Unicode::Normalize(c[0], NormalizationForm::C) == c[1] &&
                        Unicode::Normalize(c[0], NormalizationForm::D) == c[2] &&
                        Unicode::Normalize(c[0], NormalizationForm::KC) == c[3] &&
                        Unicode::Normalize(c[0], NormalizationForm::KD) == c[4];
        // Each failure is counted, but just the first five are printed.
        if (!ok && ++failures <= 5) ADD_FAILURE() << "source " << c[0];
    }
    EXPECT_EQ(failures, 0u) << "of " << cases.size();
}

TEST(Unicode, NormalisingBadBytesRepairsThem) {
    // The e and the combining accent U+0301 join into one é, while the stray 0xff becomes U+FFFD.
    EXPECT_EQ(Unicode::Normalize("e\xcc\x81\xff", NormalizationForm::C), "é\xEF\xBF\xBD");
    EXPECT_EQ(Unicode::Normalize("", NormalizationForm::D), "");
}
