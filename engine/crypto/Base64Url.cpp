/*
 * Converts between bytes and 6-bit characters. Encode packs three bytes into 24 bits and emits
 * four characters, with a shorter group for the tail; Decode runs the characters through a bit
 * buffer and emits a byte whenever eight bits are ready.
 */
#include "engine/crypto/Base64Url.h"

#include <cstdint>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}  // namespace

std::string Base64Url::Encode(std::string_view data) {
    std::string out;
    size_t i = 0;
    // Without the unsigned cast, bytes from 0x80 up could be sign-extended and spoil the
    // neighbouring bits.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(data[k]); };
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(n >> s) & 63]);
    }
    // One leftover byte gives two characters and two give three, the missing low bits being zero.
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

bool Base64Url::Decode(std::string_view text, std::string& out) {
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
        // Old bits shifted out at the top were already emitted.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Six bits left over mean a lone last character, which cannot hold a byte. "TQ" yields 12
    // bits: the byte 'M' and 4 spare.
    return bits < 6;
}

}  // namespace engine
