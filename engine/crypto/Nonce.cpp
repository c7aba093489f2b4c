/*
 * Draws a random string by rejection from batches of bytes and hashes such a string to
 * hexadecimal.
 */
#include "engine/crypto/Nonce.h"

#include <array>
#include <stdexcept>

#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"

namespace engine {

// The terminator is not counted; 64 characters make every index accepted below valid.
static_assert(sizeof(Nonce::kCharset) - 1 == 64);

std::string Nonce::GenerateRawNonce(int length, const ByteSource& source) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    std::string result;
    result.reserve(static_cast<size_t>(length));
    int remaining = length;
    std::array<uint8_t, 16> batch{};
    while (remaining > 0) {
        if (source)
            source(batch.data(), batch.size());
        else
            SecureRandom::Fill(batch.data(), batch.size());
        for (uint8_t b : batch) {
            if (remaining == 0) break;
            // A quarter of the byte values pass, so 32 characters take about eight batches on
            // average. A source that never yields such a byte would keep the loop running.
            if (b < 64) {
                result.push_back(kCharset[b]);
                --remaining;
            }
        }
    }
    return result;
}

std::string Nonce::GenerateHashedNonce(const std::string& rawNonce) {
    return Sha256::Hex(rawNonce);
}

}  // namespace engine
