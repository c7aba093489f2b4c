#pragma once
// The URL-safe base64 alphabet ("-" and "_"), without padding, as signed tokens carry it.
#include <string>
#include <string_view>

namespace engine {

class Base64Url {
  public:
    [[nodiscard]] static std::string Encode(std::string_view data);
    // False (and `out` partly filled) on a character outside the alphabet or a length no
    // encoding has.
    [[nodiscard]] static bool Decode(std::string_view text, std::string& out);
};

}  // namespace engine
