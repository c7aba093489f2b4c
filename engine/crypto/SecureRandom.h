#pragma once
// Cryptographically strong random bytes (OpenSSL's generator), for nonces, tokens and keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SecureRandom {
  public:
    // Fills the buffer; aborts the process if the generator cannot be seeded, since handing out
    // predictable secrets would be worse than stopping.
    static void Fill(uint8_t* out, size_t size);
    [[nodiscard]] static std::vector<uint8_t> Bytes(size_t size);
    // `bytes` random bytes as lower-case hexadecimal (2 * bytes digits).
    [[nodiscard]] static std::string Hex(size_t bytes);
};

}  // namespace engine
