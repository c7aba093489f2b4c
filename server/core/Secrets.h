#pragma once
// Random values and digests for tokens, session keys and signed simulator credentials (OpenSSL).
#include <string>
#include <string_view>

namespace server {

class Secrets {
  public:
    // `bytes` random bytes from the system's strong source, as lower-case hexadecimal.
    [[nodiscard]] static std::string RandomHex(size_t bytes);
    [[nodiscard]] static std::string Sha256Hex(std::string_view data);
    // Raw 32-byte HMAC-SHA-256.
    [[nodiscard]] static std::string HmacSha256(std::string_view key, std::string_view data);
    [[nodiscard]] static std::string Base64UrlEncode(std::string_view data);
    // Empty optional-free form: answers false on bad input.
    [[nodiscard]] static bool Base64UrlDecode(std::string_view text, std::string& out);
    // Compares without leaking where the first difference is.
    [[nodiscard]] static bool ConstantTimeEquals(std::string_view a, std::string_view b);
};

}  // namespace server
