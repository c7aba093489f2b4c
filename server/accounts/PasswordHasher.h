#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str): t = kOpsLimit passes over
// kMemLimit bytes, one lane, a random 16-byte salt per hash, the parameters kept inside the
// stored string. At most `concurrency` hashes run at once, so that a burst of log-ins cannot
// take more than concurrency x kMemLimit of memory. Safe from every thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class PasswordHasher {
  public:
    static constexpr unsigned long long kOpsLimit = 2;
    static constexpr size_t kMemLimit = 19 * 1024 * 1024;

    // 0: one per hardware thread.
    explicit PasswordHasher(unsigned concurrency = 0);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // Throws std::runtime_error when memory for the hash cannot be had.
    [[nodiscard]] std::string Hash(std::string_view password) const;
    // False for a wrong password and for a string that is no hash.
    [[nodiscard]] bool Verify(const std::string& hash, std::string_view password) const;
    // Spends the time of a Verify against a hash of the same parameters and answers false: for an
    // unknown e-mail, so that it takes as long as a wrong password.
    [[nodiscard]] bool VerifyNothing(std::string_view password) const;

  private:
    class Gate;
    struct Pass;
    std::unique_ptr<Gate> gate_;
    std::string dummyHash_;
};

}  // namespace server
