#pragma once
// HMAC-SHA-256 (OpenSSL) for signed credentials, and the comparison that checks one.
#include <string>
#include <string_view>

namespace engine {

class Hmac {
  public:
    // The raw 32-byte HMAC-SHA-256 of `data` under `key`.
    [[nodiscard]] static std::string Sha256(std::string_view key, std::string_view data);
    // Equal sizes and bytes, in a time that does not tell where the first difference is.
    [[nodiscard]] static bool Equal(std::string_view a, std::string_view b);
};

}  // namespace engine
