#pragma once
// The nonce pair of Sign in with Apple: a raw nonce of characters drawn from a 64-character
// alphabet (digits, A-Z without W, a-z, "-", "." and "_"), and its SHA-256 digest in hexadecimal.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Nonce {
  public:
    static constexpr int kDefaultLength = 32;
    static constexpr char kCharset[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

    // Fills a batch of random bytes; the strong source unless a test supplies its own.
    using ByteSource = std::function<void(uint8_t* out, size_t size)>;

    // Draws batches of 16 random bytes; a byte b below 64 appends kCharset[b], any other byte is
    // discarded. Throws std::invalid_argument("Expected nonce to have positive length") for
    // length <= 0: asking for an empty nonce is a programming error.
    [[nodiscard]] static std::string GenerateRawNonce(int length = kDefaultLength,
                                                      const ByteSource& source = {});
    // SHA-256 of the raw nonce's UTF-8 bytes, 64 lower-case hexadecimal digits.
    [[nodiscard]] static std::string GenerateHashedNonce(const std::string& rawNonce);
};

}  // namespace engine
