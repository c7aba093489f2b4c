/*
 * Splits accented letters into base letter and mark, then drops the marks.
 */
#include "game/core/ReplaceCharacter.h"

#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"

namespace game {

std::string ReplaceCharacter::RemoveDiacritics(std::string_view text) {
    // For example, "ñ" becomes "n" plus U+0303; the mark is dropped, so "señal" ends as "senal".
    const std::u16string decomposed =
        engine::Utf8::ToUtf16(engine::Unicode::Normalize(text, engine::NormalizationForm::D));
    std::u16string kept;
    kept.reserve(decomposed.size());
    for (char16_t unit : decomposed)
        if (engine::Unicode::Category(unit) != engine::UnicodeCategory::Mn) kept.push_back(unit);
    return engine::Unicode::Normalize(engine::Utf8::FromUtf16(kept), engine::NormalizationForm::C);
}

}  // namespace game
