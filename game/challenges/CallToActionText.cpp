/*
 * Replaces each placeholder in a copy of the text, leaving the argument unchanged.
 */
#include "game/challenges/CallToActionText.h"

namespace game {

std::string CallToActionText(const std::string& text, int tickets) {
    static constexpr std::string_view kPlaceholder = "{tickets}";
    const std::string amount = tickets == 1 ? "un ticket" : std::to_string(tickets) + " tickets";
    std::string out = text;
    // The search resumes after the inserted amount, so inserted text is not scanned again. With 3,
    // "Gana {tickets}" becomes "Gana 3 tickets".
    for (size_t at = out.find(kPlaceholder); at != std::string::npos;
         at = out.find(kPlaceholder, at + amount.size()))
        out.replace(at, kPlaceholder.size(), amount);
    return out;
}

}  // namespace game
