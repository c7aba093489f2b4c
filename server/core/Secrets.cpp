/*
 * Wraps OpenSSL's random source, digests and comparison, and adds hexadecimal and unpadded
 * base64url text forms. RandomHex and Sha256Hex both pass their raw bytes through Hex, while
 * HmacSha256 returns bytes that a caller can encode with Base64UrlEncode.
 */
#include "server/core/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {

namespace {
std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0xAF becomes "af".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0xF]);
    }
    return out;
}
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}  // namespace

std::string Secrets::RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    // Without this check a failed call could pass off the buffer's initial zeros as random.
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no strong random source");
    return Hex(buffer.data(), bytes);
}

std::string Secrets::Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(digest, size);
}

std::string Secrets::HmacSha256(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &size);
    // Built with an explicit size because the MAC may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(mac), size);
}

std::string Secrets::Base64UrlEncode(std::string_view data) {
    std::string out;
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(data[k]); };
    // Three bytes make 24 bits, written as four 6-bit characters from the top down: "Man" becomes
    // "TWFu".
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(n >> s) & 63]);
    }
    // Leftover bytes are filled up with zero bits and get no '=': "M" becomes "TQ" and "Ma"
    // becomes "TWE".
    if (data.size() - i == 1) {
        const uint32_t n = at(i) << 16;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
    } else if (data.size() - i == 2) {
        const uint32_t n = (at(i) << 16) | (at(i + 1) << 8);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
    }
    return out;
}

bool Secrets::Base64UrlDecode(std::string_view text, std::string& out) {
    out.clear();
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '-')
            v = 62;
        else if (c == '_')
            v = 63;
        else
            return false;
        // Bits pushed off the top of the 32 were already written out; at most 12 are pending here.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // A last group of two or three characters leaves 4 or 2 spare bits. A single one leaves 6, too
    // few for a byte, so the text is refused.
    return bits < 6;
}

bool Secrets::ConstantTimeEquals(std::string_view a, std::string_view b) {
    // The sizes must match first, as CRYPTO_memcmp reads the same number of bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
