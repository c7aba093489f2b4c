/*
 * Creates operator accounts, opens and closes their console sessions and writes the audit log. A
 * sign-in checks the password, then hands out a random token whose SHA-256 digest identifies the
 * session in the database. Later requests present the token itself: its digest finds the row, and
 * the CSRF token is computed from it again. Methods that take a Transaction leave the commit to
 * the caller, while Add and SignIn's writes commit on their own.
 */
#include "server/admin/Operators.h"

#include <stdexcept>

#include "engine/crypto/Hmac.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"
#include "server/accounts/PasswordHasher.h"

namespace server {

namespace {
constexpr size_t kMaxName = 64;
constexpr size_t kMinPassword = 8;
constexpr size_t kMaxPassword = 1024;
constexpr size_t kMaxDetail = 4000;

bool IsName(const std::string& name) {
    if (name.empty() || name.size() > kMaxName) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The accounts' hasher and its limits; sign-ins are rare, so two at a time is plenty.
const PasswordHasher& Hasher() {
    static const PasswordHasher hasher(2);
    return hasher;
}

// The form token of a session, derived from its token rather than stored: the store then holds
// nothing of a session but the token's digest.
std::string CsrfOf(const std::string& token) {
    const std::string mac = engine::Hmac::Sha256(token, "operator-console-csrf");
    return engine::ToHex(reinterpret_cast<const uint8_t*>(mac.data()), mac.size());
}

// Shape check made before any digest or query: 64 lowercase hex digits, which is 32 bytes written
// out. Uppercase digits are refused.
bool IsToken(const std::string& token) {
    if (token.size() != 64) return false;
    return token.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

void Operators::Add(Store& store, const std::string& name, const std::string& password, int64_t nowMs) {
    if (!IsName(name)) throw std::runtime_error("an operator name is 1-64 letters, digits, '_', '-' or '.'");
    if (password.size() < kMinPassword) throw std::runtime_error("the password needs at least 8 characters");
    if (password.size() > kMaxPassword)
        throw std::runtime_error("the password is longer than 1024 characters");
    // Hashed before the write transaction begins, so the slow step holds up no other writer.
    const std::string hash = Hasher().Hash(password);
    auto tx = store.Begin(TxMode::Write);
    // An existing name keeps its row, and so its id and created_ms; only the hash is replaced.
    tx->Execute(
        "INSERT INTO operators (name, password_hash, created_ms) VALUES (?, ?, ?) "
        "ON CONFLICT(name) DO UPDATE SET password_hash = excluded.password_hash",
        {name, hash, nowMs});
    // A new password closes the sessions opened with the old one.
    tx->Execute("DELETE FROM operator_sessions WHERE operator_id = (SELECT id FROM operators WHERE name = ?)",
                {name});
    tx->Commit();
}

bool Operators::AnyExists(Transaction& tx) {
    return tx.QueryOne("SELECT 1 FROM operators LIMIT 1").has_value();
}

std::optional<OperatorSignIn> Operators::SignIn(Store& store, const std::string& name,
                                                const std::string& password, int64_t nowMs) {
    // Add accepts no longer name or password, so nothing could match, and the work spent on
    // hashing stays bounded.
    if (name.size() > kMaxName || password.size() > kMaxPassword) return std::nullopt;
    std::optional<SqlRow> row;
    {
        auto tx = store.Begin(TxMode::Read);
        row = tx->QueryOne("SELECT id, password_hash FROM operators WHERE name = ?", {name});
    }
    // Outside any transaction: the hash takes a while and must hold up no writer. An unknown name
    // costs the same time as a wrong password.
    const bool ok = row ? Hasher().Verify(row->Text(1), password) : Hasher().VerifyNothing(password);
    if (!ok) return std::nullopt;
    OperatorSignIn out{row->Int(0), engine::SecureRandom::Hex(32), ""};
    out.csrf = CsrfOf(out.token);
    // The purge of expired sessions, the new session and its audit row commit together.
    auto tx = store.Begin(TxMode::Write);
    // The complement of the test in Find: a session whose expires_ms equals nowMs is already over
    // in both.
    tx->Execute("DELETE FROM operator_sessions WHERE expires_ms <= ?", {nowMs});
    // Nothing reads the CSRF token from the row, since Find derives it from the cookie token.
    tx->Execute(
        "INSERT INTO operator_sessions (token_sha256, operator_id, csrf, created_ms, expires_ms) "
        "VALUES (?, ?, ?, ?, ?)",
        {engine::Sha256::Hex(out.token), out.operatorId, std::string(), nowMs, nowMs + kSessionLifetimeMs});
    Audit(*tx, out.operatorId, "signin", "", nowMs);
    tx->Commit();
    return out;
}

std::optional<OperatorSession> Operators::Find(Transaction& tx, const std::string& token, int64_t nowMs) {
    if (!IsToken(token)) return std::nullopt;
    auto row = tx.QueryOne(
        "SELECT o.id, o.name FROM operator_sessions s JOIN operators o ON o.id = s.operator_id "
        "WHERE s.token_sha256 = ? AND s.expires_ms > ?",
        {engine::Sha256::Hex(token), nowMs});
    if (!row) return std::nullopt;
    return OperatorSession{row->Int(0), row->Text(1), CsrfOf(token)};
}

void Operators::SignOut(Transaction& tx, const std::string& token) {
    // A malformed token can name no session, so it is ignored and no query runs.
    if (IsToken(token))
        tx.Execute("DELETE FROM operator_sessions WHERE token_sha256 = ?", {engine::Sha256::Hex(token)});
}

void Operators::Audit(Transaction& tx, int64_t operatorId, const std::string& action,
                      const std::string& detail, int64_t nowMs) {
    // Runs in the caller's transaction, so the row commits together with the action it records.
    // Detail past 4000 bytes is cut off, not refused.
    tx.Execute("INSERT INTO operator_audit (operator_id, action, detail, created_ms) VALUES (?, ?, ?, ?)",
               {operatorId, action, detail.substr(0, kMaxDetail), nowMs});
}

}  // namespace server
