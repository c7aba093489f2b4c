#pragma once
// Operator accounts and their console sessions. A session is a cookie token (only its digest is
// stored, so a copied database opens no session) and a CSRF token that every state-changing request
// repeats in a header; a page of another site can send the cookie but cannot read the CSRF token.
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/Store.h"

namespace server {

struct OperatorSession {
    int64_t operatorId = 0;
    std::string name;
    std::string csrf;
};

struct OperatorSignIn {
    int64_t operatorId = 0;
    std::string token;  // the cookie value
    std::string csrf;
};

class Operators {
  public:
    static constexpr int64_t kSessionLifetimeMs = 12LL * 3600 * 1000;
    static constexpr const char* kCookie = "trivia_operator";
    static constexpr const char* kCsrfHeader = "X-CSRF-Token";

    // Adds the operator or replaces its password. Throws std::runtime_error for a bad name or a
    // password shorter than 8 characters.
    static void Add(Store& store, const std::string& name, const std::string& password, int64_t nowMs);
    [[nodiscard]] static bool AnyExists(Transaction& tx);
    // Opens a session (audited); nullopt for an unknown name or a wrong password (the same answer
    // in the same time, so names are not probed).
    [[nodiscard]] static std::optional<OperatorSignIn> SignIn(Store& store, const std::string& name,
                                                              const std::string& password, int64_t nowMs);
    // The session of a cookie token; nullopt when absent, unknown or expired.
    [[nodiscard]] static std::optional<OperatorSession> Find(Transaction& tx, const std::string& token,
                                                             int64_t nowMs);
    static void SignOut(Transaction& tx, const std::string& token);
    // Writes one audit row: who did what, when.
    static void Audit(Transaction& tx, int64_t operatorId, const std::string& action,
                      const std::string& detail, int64_t nowMs);
};

}  // namespace server
