/*
 * Checks the hash, nonce, random token, HMAC and Base64url helpers. Where the result is fixed, it
 * is compared with published test vectors. Where it is random, the tests check its length,
 * alphabet and distinctness, or replace the byte source with a scripted one so that the output can
 * be predicted.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/crypto/Base64Url.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/Nonce.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"

using namespace engine;

TEST(Sha256, MatchesTheStandardTestVectors) {
    struct Case {
        std::string input;
        const char* hex;
    };
    // The lengths exercise the padding. 56 bytes leave too little room in a 64-byte block for the
    // end marker and the length, so a second block is needed; a million bytes fill 15625 blocks
    // exactly, and the padding gets a block of its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256::Hex(c.input), c.hex) << c.input.size();
}

TEST(Nonce, DrawsFromTheAlphabetWithoutWAndDiscardsBytesFromSixtyFourOn) {
    // Two batches: the first holds 11 usable bytes, the second the rest.
    std::vector<std::array<uint8_t, 16>> batches = {
        {0, 64, 1, 255, 9, 128, 10, 35, 36, 200, 61, 62, 63, 100, 22, 32},
        {33, 34, 12, 70, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25},
    };
    size_t next = 0;
    auto source = [&](uint8_t* out, size_t size) {
        // A failed ASSERT leaves only this lambda, not the test, and can be used here because the
        // lambda returns nothing.
        ASSERT_EQ(size, 16u);
        std::copy(batches[next].begin(), batches[next].end(), out);
        next = (next + 1) % batches.size();
    };
    const std::string nonce = Nonce::GenerateRawNonce(16, source);
    // Bytes below 64 are positions in the alphabet: 0 gives 0, 10 gives A, 22 gives M, 35 gives a
    // and 63 gives the underscore. With W left out, X sits at 32. The second batch supplies 33,
    // 34, 12, 13 and 14 as Y, Z, C, D and E, skipping 70; its other bytes go unused.
    EXPECT_EQ(nonce, "019Aab-._MXYZCDE");
    EXPECT_EQ(next, 0u);  // both batches were used
    EXPECT_EQ(std::string(Nonce::kCharset).find('W'), std::string::npos);
}

TEST(Nonce, DefaultIsThirtyTwoStrongCharactersAndItsHashIsHex) {
    const std::string raw = Nonce::GenerateRawNonce();
    EXPECT_EQ(raw.size(), 32u);
    EXPECT_EQ(raw.find_first_not_of(Nonce::kCharset), std::string::npos);
    EXPECT_NE(raw, Nonce::GenerateRawNonce());
    // The same digest as for "abc" in the Sha256 test: the hashed form is the plain SHA-256 of the
    // raw text, in hex.
    EXPECT_EQ(Nonce::GenerateHashedNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Nonce, RefusesANonPositiveLength) {
    for (int length : {0, -1}) {
        try {
            (void)Nonce::GenerateRawNonce(length);
            // Reached only if nothing was thrown. An exception of another type passes the handler
            // and fails the test as well.
            ADD_FAILURE() << length;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
        }
    }
}

TEST(SecureRandom, GivesDistinctHexTokens) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) seen.insert(SecureRandom::Hex(32));
    EXPECT_EQ(seen.size(), 50u);
    // 32 random bytes become 64 characters, two hex digits for each byte.
    EXPECT_EQ(seen.begin()->size(), 64u);
}

TEST(Hmac, MatchesTheStandardVectorAndComparesWholeValues) {
    // The key comes first, then the message. The result is 32 raw bytes in a temporary, which
    // lives long enough for ToHex to read it through the pointer.
    EXPECT_EQ(
        ToHex(reinterpret_cast<const uint8_t*>(Hmac::Sha256("Jefe", "what do ya want for nothing?").data()),
              32),
        "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_TRUE(Hmac::Equal("abc", "abc"));
    EXPECT_FALSE(Hmac::Equal("abc", "abd"));
    EXPECT_FALSE(Hmac::Equal("abc", "ab"));
}

TEST(Base64Url, RoundTripsTheStandardVectorsAndRefusesForeignText) {
    // The last pair reaches the two characters that differ from ordinary Base64: FB FF splits into
    // 62, 63 and 60, written as -, _ and 8. No text carries padding.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Url::Encode(bytes), text);
        std::string decoded;
        EXPECT_TRUE(Base64Url::Decode(text, decoded)) << text;
        EXPECT_EQ(decoded, bytes);
    }
    std::string out;
    // The first three use +, / and =, which do not belong to this alphabet. A lone Z holds six
    // bits, too few for a byte.
    for (const char* bad : {"Zm9v+", "Zm9v/", "Zm9v=", "Z"}) EXPECT_FALSE(Base64Url::Decode(bad, out)) << bad;
}
