#include "engine/crypto/Sha256.h"

#include <openssl/evp.h>

namespace engine {

std::array<uint8_t, 32> Sha256::Digest(std::string_view bytes) {
    std::array<uint8_t, 32> out{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, EVP_sha256(), nullptr);
    return out;
}

std::string Sha256::Hex(std::string_view bytes) {
    auto digest = Digest(bytes);
    return ToHex(digest.data(), digest.size());
}

std::string ToHex(const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0xF]);
    }
    return out;
}

}  // namespace engine
