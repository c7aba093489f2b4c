#pragma once
// Unicode normalisation and general categories (utf8proc). Text is UTF-8; invalid sequences are
// read as U+FFFD first, so these never fail.
#include <string>
#include <string_view>

namespace engine {

enum class NormalizationForm { C, D, KC, KD };

// Unicode general categories, in utf8proc's order.
enum class UnicodeCategory {
    Cn,
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Mn,
    Mc,
    Me,
    Nd,
    Nl,
    No,
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po,
    Sm,
    Sc,
    Sk,
    So,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Cs,
    Co
};

class Unicode {
  public:
    [[nodiscard]] static std::string Normalize(std::string_view text, NormalizationForm form);
    [[nodiscard]] static UnicodeCategory Category(char32_t codePoint);
};

}  // namespace engine
