/*
 * Carries out registration, log-in, token refresh, winner reports and form entries against the
 * store, refusing bad requests by throwing ApiError. Log-in opens a token chain, Refresh trades a
 * refresh token for a new pair, and Winner demands an access token. Password hashing is slow, so
 * it runs between transactions and never inside one. Writes are made in a write transaction that
 * is committed before the reply.
 */
#include "server/accounts/AccountService.h"

#include "engine/text/Utf8.h"
#include "server/accounts/AccountTokens.h"
#include "server/accounts/Registration.h"
#include "server/accounts/WinnerReports.h"
#include "server/core/ServerContext.h"
#include "server/core/ServerLog.h"
#include "server/http/ApiError.h"

namespace server {

namespace {

constexpr size_t kMaxEmail = 254;
constexpr size_t kMaxLoginPassword = 1024;
constexpr size_t kMaxPlayerId = 64;
// Also caps the optional "user" field of a winner report.
constexpr size_t kMaxDate = 300;
// FormEntry's error message spells this number out, so change both together.
constexpr size_t kMaxFormText = 4000;

std::string EmailKey(const std::string& email) {
    return engine::Utf8::ToLower(email);
}

// One reply covers an unknown address, a wrong password and an "admin" attempt, so it does not
// reveal which it was.
ApiError BadCredentials() {
    return ApiError(401, "InvalidCredentials", "the e-mail or the password is wrong");
}

}  // namespace

AccountService::AccountService(ServerContext& context)
    : context_(context), throttle_(context.counters(), "login") {}

nlohmann::json AccountService::Register(const nlohmann::json& body) {
    const int64_t now = context_.NowMillis();
    Registration r = Registration::Parse(body, UtcDate(now));
    const std::string key = EmailKey(r.email);
    const auto taken = [&](Transaction& tx) {
        return tx.QueryOne("SELECT 1 FROM accounts WHERE email_key = ?", {key}).has_value();
    };
    const ApiError takenError(400, "EmailTaken", "that e-mail is already registered");
    {
        // This early look spares the cost of hashing when the address is already taken.
        auto tx = context_.store().Begin(TxMode::Read);
        if (taken(*tx)) throw takenError;
    }
    const std::string hash = hasher_.Hash(r.password);
    auto tx = context_.store().Begin(TxMode::Write);
    // Another request may have registered the address during the hashing, so the check is repeated
    // under the write transaction that inserts.
    if (taken(*tx)) throw takenError;
    tx->Execute(
        "INSERT INTO accounts (email, email_key, password_hash, full_name, phone_number, genre, dni, "
        "birthday, "
        "province, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {r.email, key, hash, r.fullName, r.phoneNumber, r.genre, r.dni, r.birthday, r.province, now});
    const int64_t id = tx->LastInsertId();
    tx->Commit();
    ServerLog::Info("accounts: account " + std::to_string(id) + " registered");
    return {{"message", "registered"}};
}

nlohmann::json AccountService::Login(const nlohmann::json& body, const std::string& clientAddress) {
    const std::string type = AccountText(body, "type", 16);
    const std::string email = AccountText(body, "email", kMaxEmail);
    const std::string password = AccountText(body, "password", kMaxLoginPassword);
    if (type != "user" && type != "admin")
        throw ApiError(422, "InvalidField", "type: must be \"user\" or \"admin\"");
    const std::string key = EmailKey(email);
    const int64_t now = context_.NowMillis();
    // Asked before the database and the hasher, so a blocked caller costs neither.
    if (auto wait = throttle_.RetryAfter(key, clientAddress))
        throw ApiError::TooManyRequests("too many failed log-ins: try again later", *wait);

    // Stays empty for an unknown address, which then goes to VerifyNothing.
    std::optional<SqlRow> account;
    {
        auto tx = context_.store().Begin(TxMode::Read);
        account = tx->QueryOne("SELECT id, password_hash FROM accounts WHERE email_key = ?", {key});
    }
    // No account holds the administrator's rights, so an "admin" log-in always fails, after the
    // same work as any other.
    const bool ok = account ? hasher_.Verify(account->Text(1), password) && type == "user"
                            : hasher_.VerifyNothing(password);
    // The code after this block dereferences account, so it relies on VerifyNothing returning
    // false.
    if (!ok) {
        throttle_.Failed(key, clientAddress);
        ServerLog::Info("accounts: a log-in was refused");
        throw BadCredentials();
    }
    // Takes the e-mail key alone, whereas Failed is also given the client address.
    throttle_.Succeeded(key);
    auto tx = context_.store().Begin(TxMode::Write);
    const TokenPair pair = AccountTokens::OpenChain(*tx, account->Int(0), now);
    tx->Commit();
    ServerLog::Info("accounts: account " + std::to_string(account->Int(0)) + " logged in");
    return pair.ToJson();
}

nlohmann::json AccountService::Refresh(const nlohmann::json& body) {
    const std::string token = AccountText(body, "token", 128);
    auto tx = context_.store().Begin(TxMode::Write);
    auto pair = AccountTokens::Refresh(*tx, token, context_.NowMillis());
    // Committed before the result is examined: a reused token revokes its chain in this
    // transaction, and throwing first would lose that.
    tx->Commit();
    if (!pair) {
        ServerLog::Warning("accounts: a spent refresh token came back; its log-in is revoked");
        throw ApiError(401, "TokenReused",
                       "the refresh token was already used: every token of its log-in is revoked");
    }
    return pair->ToJson();
}

nlohmann::json AccountService::Winner(const nlohmann::json& body, const std::string& authorization) {
    const int64_t now = context_.NowMillis();
    const std::string token = AccountTokens::FromBearer(authorization);
    {
        // Refused tokens are answered before the body is looked at, and without the write lock.
        auto tx = context_.store().Begin(TxMode::Read);
        (void)AccountTokens::RequireAccess(*tx, token, now);
    }
    const std::string playerId = AccountText(body, "playfabId", kMaxPlayerId);
    const std::string date = AccountText(body, "date", kMaxDate);
    // An absent or null "user" is accepted; a present one is checked and then dropped.
    if (body.contains("user") && !body["user"].is_null()) (void)AccountText(body, "user", kMaxDate);
    if (playerId.empty()) throw ApiError(422, "InvalidField", "playfabId: is required");

    auto& prizesOf = context_.hooks().prizesOf;
    if (!prizesOf) throw ApiError(503, "Unavailable", "this server keeps no prizes");
    auto tx = context_.store().Begin(TxMode::Write);
    // Checked again because the log-in may have been revoked since the read above; this call also
    // supplies the account id.
    const int64_t accountId = AccountTokens::RequireAccess(*tx, token, now);
    // The player's prizes are read in the transaction that stores the report, so both see the same
    // state.
    const auto outcome = WinnerReports::Report(*tx, prizesOf(*tx, playerId), accountId, playerId, date, now);
    tx->Commit();
    // A repeated report gets a normal reply, so a client may send it again without an error.
    if (outcome == WinnerOutcome::AlreadyReported) return {{"message", "already reported"}};
    ServerLog::Info("accounts: winner report of player " + playerId + " by account " +
                    std::to_string(accountId));
    return {{"message", "reported"}};
}

void AccountService::FormEntry(const std::string& form, const std::string& key, const std::string& text) {
    // Validity is tested first, so the length is taken of well-formed text only. It counts
    // characters, not bytes.
    if (!engine::Utf8::IsValid(text) || engine::Utf8::Length(text) > kMaxFormText)
        throw ApiError(422, "InvalidField", key + ": must be valid UTF-8 of at most 4000 characters");
    auto tx = context_.store().Begin(TxMode::Write);
    WinnerReports::AddFormEntry(*tx, form, key, text, context_.NowMillis());
    tx->Commit();
    ServerLog::Info("accounts: a form entry arrived for form " + form);
}

}  // namespace server
