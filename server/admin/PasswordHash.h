#pragma once
// Operator passwords, kept only as Argon2id strings (salt and cost inside), never in clear.
#include <string>

namespace server {

class PasswordHash {
  public:
    // Throws std::runtime_error when the machine cannot spare the memory the hash needs.
    [[nodiscard]] static std::string Hash(const std::string& password);
    // Constant time in the password; false for a malformed stored string.
    [[nodiscard]] static bool Verify(const std::string& stored, const std::string& password);
};

}  // namespace server
