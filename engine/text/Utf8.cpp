/*
 * Converts between UTF-8, UTF-16 and code points, and builds counting, case mapping and trimming
 * on top. Reading goes through DecodeOne and writing UTF-8 through Append; both put U+FFFD in
 * place of what they cannot represent, so the conversions do not fail. IsValid is the one that
 * reports bad input instead of repairing it.
 */
#include "engine/text/Utf8.h"

#include <utf8proc.h>

namespace engine {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i]; advances i by the bytes consumed (at least 1).
char32_t DecodeOne(std::string_view text, size_t& i) {
    utf8proc_int32_t cp = 0;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i);
    utf8proc_ssize_t n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    // Skipping a single byte guarantees progress and lets decoding resume at the next good
    // character. A cut-off E2 82 before "A" yields two U+FFFD and then "A".
    if (n <= 0) {
        ++i;
        return kReplacement;
    }
    i += static_cast<size_t>(n);
    return static_cast<char32_t>(cp);
}
}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(DecodeOne(text, i));
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC splits into 2, 02 and 2C (hex), giving E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) Append(out, cp);
    return out;
}

bool Utf8::IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        utf8proc_int32_t cp = 0;
        const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i);
        // Calls utf8proc directly because DecodeOne's U+FFFD could also be a genuine character in
        // the text. Empty text is valid.
        utf8proc_ssize_t n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
        if (n <= 0) return false;
        i += static_cast<size_t>(n);
    }
    return true;
}

// Counts code points, not bytes or visible characters: e followed by U+0301 counts as 2.
size_t Utf8::Length(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) DecodeOne(text, i);
    return n;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = DecodeOne(text, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves F600, whose upper bits 3D give D83D and lower ten bits 200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf8::FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex. The extra
            // step of i then skips the low half.
            Append(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            Append(out, unit);  // a lone surrogate becomes U+FFFD in Append
        }
    }
    return out;
}

// Maps one code point to one code point without regard to context, though the byte length may
// change.
std::string Utf8::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        Append(out, static_cast<char32_t>(utf8proc_toupper(DecodeOne(text, i))));
    return out;
}

std::string Utf8::ToLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        Append(out, static_cast<char32_t>(utf8proc_tolower(DecodeOne(text, i))));
    return out;
}

// Strips the listed control characters and Unicode space separators such as U+00A0 from both ends,
// keeping inner ones. Blank text becomes empty, and invalid bytes come back as U+FFFD.
std::string Utf8::Trim(std::string_view text) {
    auto blank = [](char32_t cp) {
        return cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f' ||
               utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ZS;
    };
    std::u32string cps = Decode(text);
    size_t begin = 0, end = cps.size();
    while (begin < end && blank(cps[begin])) ++begin;
    while (end > begin && blank(cps[end - 1])) --end;
    return Encode(std::u32string_view(cps).substr(begin, end - begin));
}

}  // namespace engine
