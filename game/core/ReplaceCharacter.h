#pragma once
// Accent folding for comparisons without regard to accents ("Tecnología" and "Tecnologia").
#include <string>
#include <string_view>

namespace game {

class ReplaceCharacter {
  public:
    // Decomposes to NFD, drops every UTF-16 code unit whose general category is Mn (non-spacing
    // mark), and recomposes to NFC. Case, spacing marks (Mc) and enclosing marks (Me) stay; since it
    // looks at code units, a non-spacing mark outside the Basic Multilingual Plane (a surrogate
    // pair) stays too.
    [[nodiscard]] static std::string RemoveDiacritics(std::string_view text);
};

}  // namespace game
