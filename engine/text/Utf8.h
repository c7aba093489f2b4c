#pragma once
// UTF-8 helpers. Invalid input never fails: each byte that does not start a well-formed sequence
// decodes as U+FFFD, as browsers do.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
  public:
    [[nodiscard]] static std::u32string Decode(std::string_view text);
    [[nodiscard]] static std::string Encode(std::u32string_view codePoints);
    static void Append(std::string& out, char32_t codePoint);
    [[nodiscard]] static bool IsValid(std::string_view text);
    // Number of code points.
    [[nodiscard]] static size_t Length(std::string_view text);

    // UTF-16 code units (surrogate pairs above the Basic Multilingual Plane) and back. Lone
    // surrogates in the UTF-16 text come back as U+FFFD.
    [[nodiscard]] static std::u16string ToUtf16(std::string_view text);
    [[nodiscard]] static std::string FromUtf16(std::u16string_view text);

    [[nodiscard]] static std::string ToUpper(std::string_view text);
    [[nodiscard]] static std::string ToLower(std::string_view text);
    // Without leading and trailing white space (Unicode's Zs, tab, line breaks).
    [[nodiscard]] static std::string Trim(std::string_view text);
};

}  // namespace engine
