#pragma once
// Argon2id password hashes (libsodium), in the self-describing "$argon2id$v=19$m=...,t=...,p=..."
// form, so that stronger parameters later still verify the hashes made with these.
#include <string>
#include <string_view>

namespace server {

class PasswordHasher {
  public:
    // Two passes over 19 MiB: a sign-in costs tens of milliseconds of one core, and a server
    // answering many at once stays within memory (64 at a time hold about 1.2 GiB).
    static constexpr unsigned long long kOpsLimit = 2;
    static constexpr size_t kMemLimit = 19u << 20;

    // Throws std::runtime_error when memory for the hash cannot be had.
    [[nodiscard]] static std::string Hash(std::string_view password);
    [[nodiscard]] static bool Verify(const std::string& hash, std::string_view password);
    // Spends the time a verification takes, for an e-mail that has no account, so that timing does
    // not tell which e-mails do.
    static void VerifyNothing(std::string_view password);
};

}  // namespace server
