/*
 * Hashes and checks passwords with libsodium's Argon2id, starting the library first on both paths.
 */
#include "server/admin/PasswordHash.h"

#include <stdexcept>

#include <sodium.h>

namespace server {

namespace {
void InitSodium() {
    // Repeated calls are fine: sodium_init answers 1 when it is already initialised, and only a
    // negative result means failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}
}  // namespace

std::string PasswordHash::Hash(const std::string& password) {
    InitSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("not enough memory to hash the password");
    }
    return out;
}

bool PasswordHash::Verify(const std::string& stored, const std::string& password) {
    InitSodium();
    // The constant counts the closing NUL, so a genuine hash string is always shorter.
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace server
