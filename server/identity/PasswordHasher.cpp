/*
 * Hashes and checks passwords with libsodium. Hash and Verify both start the library first, and
 * VerifyNothing runs a real verification against a fixed hash and drops the result.
 */
#include "server/identity/PasswordHasher.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace server {

namespace {
void InitSodium() {
    static std::once_flag once;
    // If the start throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    });
}
}  // namespace

std::string PasswordHasher::Hash(std::string_view password) {
    InitSodium();
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so equal passwords get different hashes: compare with Verify,
    // not as strings.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory hashing a password");
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) {
    InitSodium();
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(std::string_view password) {
    // Made once, with the same limits as real hashes, so checking against it costs as much.
    static const std::string dummy = Hash("not a password of anyone");
    (void)Verify(dummy, password);
}

}  // namespace server
