/*
 * Fills buffers from RAND_bytes; Bytes and Hex both go through Fill, so they share its abort on
 * failure and never return partly random data.
 */
#include "engine/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <limits>

#include "engine/crypto/Sha256.h"
#include "engine/log/Log.h"

namespace engine {

void SecureRandom::Fill(uint8_t* out, size_t size) {
    while (size > 0) {
        // RAND_bytes takes an int count, so larger buffers are filled in pieces. A size of zero
        // skips the loop.
        const int chunk = static_cast<int>(std::min<size_t>(size, std::numeric_limits<int>::max()));
        if (RAND_bytes(out, chunk) != 1) {
            Log::Error("The strong random source failed");
            std::abort();
        }
        out += chunk;
        size -= static_cast<size_t>(chunk);
    }
}

std::vector<uint8_t> SecureRandom::Bytes(size_t size) {
    std::vector<uint8_t> out(size);
    Fill(out.data(), out.size());
    return out;
}

std::string SecureRandom::Hex(size_t bytes) {
    auto raw = Bytes(bytes);
    return ToHex(raw.data(), raw.size());
}

}  // namespace engine
