#pragma once
// SHA-256 digests (OpenSSL).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
  public:
    [[nodiscard]] static std::array<uint8_t, 32> Digest(std::string_view bytes);
    // 64 lower-case hexadecimal digits, two per byte, in byte order.
    [[nodiscard]] static std::string Hex(std::string_view bytes);
};

// Lower-case hexadecimal of any bytes.
[[nodiscard]] std::string ToHex(const uint8_t* bytes, size_t size);

}  // namespace engine
