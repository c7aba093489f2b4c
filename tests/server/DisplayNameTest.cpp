/*
 * Runs DisplayName::Check over two tables, one of names it must accept and return trimmed, one of
 * names it must refuse by throwing ApiError. The length limit counts characters, so 25 two-byte
 * letters pass and 26 fail.
 */
#include <gtest/gtest.h>

#include "server/game/DisplayName.h"
#include "server/http/ApiError.h"

namespace {

std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(DisplayName, CountsCharactersNotBytesAndTrimsUnicodeSpace) {
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"Ana", "Ana"},
        {"  José  ", "José"},
        {"\xC2\xA0Ñandú\xE3\x80\x80", "Ñandú"},  // no-break and ideographic spaces around
        {Repeat("á", 25), Repeat("á", 25)},      // 50 bytes, 25 characters
        {" " + Repeat("x", 25) + "\t", Repeat("x", 25)},
        {"Luz 🌟", "Luz 🌟"},
        {"María José", "María José"},
    };
    for (const auto& [name, stored] : accepted) EXPECT_EQ(server::DisplayName::Check(name), stored) << name;

    // Names that trim to nothing, run one character over, or hold control characters are refused.
    // The last entry is broken UTF-8, a lead byte with no continuation byte after it. The literal
    // before "B" is split because B is a hex digit and would otherwise join the \x85 escape.
    const std::vector<std::string> refused = {"",
                                              "   ",
                                              "\xC2\xA0",
                                              Repeat("á", 26),
                                              "Ana\x07",
                                              "A\nB",
                                              "A\xC2\x85"
                                              "B",
                                              std::string("\xC3\x28")};
    for (const auto& name : refused)
        EXPECT_THROW((void)server::DisplayName::Check(name), server::ApiError) << name;
}

}  // namespace
