#include "engine/crypto/Sha256.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {

namespace {
// The algorithm is fetched once and each thread keeps its context: EVP_sha256() has every digest look
// the algorithm up in the provider tables again and EVP_Digest allocates a context, together three
// times the hashing of a session token.
const EVP_MD* Algorithm() {
    static const EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

struct ContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
}  // namespace

std::array<uint8_t, 32> Sha256::Digest(std::string_view bytes) {
    thread_local const std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(EVP_MD_CTX_new());
    std::array<uint8_t, 32> out{};
    unsigned int size = 0;
    EVP_DigestInit_ex2(ctx.get(), Algorithm(), nullptr);
    EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
    EVP_DigestFinal_ex(ctx.get(), out.data(), &size);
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
