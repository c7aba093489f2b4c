/*
 * Wraps OpenSSL's one-shot HMAC, returning the digest as a binary string that may contain zero
 * bytes, and its constant-time comparison.
 */
#include "engine/crypto/Hmac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace engine {

std::string Hmac::Sha256(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &size);
    return std::string(reinterpret_cast<const char*>(mac), size);
}

bool Hmac::Equal(std::string_view a, std::string_view b) {
    // Sizes must match first, because CRYPTO_memcmp reads the same count from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
