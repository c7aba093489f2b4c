/*
 * Wraps utf8proc to normalise UTF-8 text and to look up a code point's general category.
 */
#include "engine/text/Unicode.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "engine/text/Utf8.h"

namespace engine {

std::string Unicode::Normalize(std::string_view text, NormalizationForm form) {
    if (text.empty()) return {};
    // utf8proc refuses ill-formed input, so it sees the repaired text.
    std::string valid = Utf8::IsValid(text) ? std::string(text) : Utf8::Encode(Utf8::Decode(text));
    // Compatibility forms add COMPAT: C joins e and U+0301 into U+00E9, while KC also turns the
    // ligature U+FB01 into "fi".
    int options = UTF8PROC_STABLE;
    switch (form) {
        case NormalizationForm::C:
            options |= UTF8PROC_COMPOSE;
            break;
        case NormalizationForm::D:
            options |= UTF8PROC_DECOMPOSE;
            break;
        case NormalizationForm::KC:
            options |= UTF8PROC_COMPOSE | UTF8PROC_COMPAT;
            break;
        case NormalizationForm::KD:
            options |= UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT;
            break;
    }
    utf8proc_uint8_t* out = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                      static_cast<utf8proc_ssize_t>(valid.size()), &out,
                                      static_cast<utf8proc_option_t>(options));
    // utf8proc_map allocates the result with malloc, so free releases it on both returns below.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    // If mapping fails, the repaired but unnormalised text is returned.
    if (n < 0) return valid;
    return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
}

UnicodeCategory Unicode::Category(char32_t codePoint) {
    if (codePoint > 0x10FFFF) return UnicodeCategory::Cn;
    // The cast relies on the enum matching utf8proc's numbering, so its order must not change.
    return static_cast<UnicodeCategory>(utf8proc_category(static_cast<utf8proc_int32_t>(codePoint)));
}

}  // namespace engine
