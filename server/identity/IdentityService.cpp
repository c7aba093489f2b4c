/*
 * Keeps user accounts and their sessions in the store. Sign-in, linking and refresh all end in
 * IssueSession, which stores the digests of a new ID and refresh token; Verify later turns an ID
 * token back into the caller that the account methods take. Password hashing stays outside
 * transactions, and writes take effect only at Commit, so a refusal thrown earlier leaves nothing
 * behind. The sessionsEnded and userDeleted hooks run after the commit, while userDeleting runs
 * inside the transaction. Password checks share one failure throttle, keyed by the normalised
 * e-mail.
 */
#include "server/identity/IdentityService.h"

#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha256.h"
#include "server/accounts/PasswordHasher.h"
#include "server/core/ServerLog.h"
#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"
#include "server/simulator/SignInSimulator.h"

namespace server {

namespace {
constexpr const char* kIdKind = "id";

// The accounts' hasher, with the same parameters; the hashes run on the slow routes' pool, which
// already bounds how many run at once.
const PasswordHasher& Hasher() {
    // Built on first use; the language makes that initialisation run once even when several
    // threads arrive together.
    static const PasswordHasher hasher;
    return hasher;
}
constexpr const char* kRefreshKind = "refresh";
constexpr const char* kResetKind = "reset";

ApiError Refusal(int status, const char* code, const std::string& message) {
    return {status, code, message};
}

// The same refusal for an unknown e-mail and a wrong password, so that sign-in does not tell which
// e-mails have an account.
ApiError WrongCredentials() {
    return Refusal(401, "InvalidCredentials", "the e-mail or the password is not right");
}

// Accepts exactly 64 lower-case hex digits, the form of the tokens issued here. Anything else is
// refused before it costs a digest and a query. Upper case would fail anyway, because the stored
// digest is taken over the text itself.
bool IsToken(const std::string& token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Trimmed and lower-cased (ASCII only: the domain part is case-blind, and providers treat the
// local part so too); refused unless it has the shape local@domain.tld.
std::string NormalEmail(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string email = text.substr(begin, end - begin);
    for (char& c : email) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto at = email.find('@');
    const bool shaped = at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
                        email.find('.', at + 2) != std::string::npos && email.back() != '.';
    bool clean = true;
    // The address goes into the recipient and the body of the reset mail, so line breaks, inner
    // spaces and the marks that delimit addresses are refused. The loop variable is unsigned so
    // that UTF-8 bytes from 0x80 up do not count as negative and fall under the first test.
    for (unsigned char c : email) {
        if (c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == '"' || c == ',' || c == ';') clean = false;
    }
    if (!shaped || !clean || email.size() > IdentityService::kMaxEmail || !Utf8Length(email))
        throw Refusal(400, "InvalidEmail", "the e-mail address is not valid");
    return email;
}

void CheckNewPassword(const std::string& password) {
    // The minimum counts code points and the maximum counts bytes: an "é" counts once towards the
    // first and twice towards the second. Invalid UTF-8 has no length and is refused.
    const auto length = Utf8Length(password);
    if (!length || *length < IdentityService::kMinPassword || password.size() > IdentityService::kMaxPassword)
        throw Refusal(400, "WeakPassword", "the password needs 6 to 128 characters");
}

std::string NewUid() {
    return engine::SecureRandom::Hex(14);
}
}  // namespace

IdentityService::IdentityService(Store& store, std::function<int64_t()> nowMillis, SignInSimulator& apple,
                                 Counters& counters, std::unique_ptr<MailSender> mail, MailOutbox outbox,
                                 std::string mailFrom, std::function<std::string()> baseUrl)
    : store_(store),
      now_(std::move(nowMillis)),
      apple_(apple),
      mail_(std::move(mail)),
      outbox_(std::move(outbox)),
      mailFrom_(std::move(mailFrom)),
      baseUrl_(std::move(baseUrl)),
      throttle_(counters) {}

// Reads through the caller's transaction, so after an update in the same transaction it returns
// the new values. It throws 401 when the row is gone, which also covers a token whose user was
// deleted meanwhile.
IdentityUser IdentityService::ReadUser(Transaction& tx, const std::string& uid) const {
    auto row = tx.QueryOne(
        "SELECT uid, email, password_hash, apple_sub, apple_email, display_name, photo_url "
        "FROM identity_users WHERE uid = ?",
        {uid});
    if (!row) throw ApiError::Unauthorized("the user no longer exists");
    IdentityUser user;
    user.uid = row->Text(0);
    // The providers are derived from the columns, not stored: a password needs both an e-mail and
    // a hash, Apple needs its subject. A user with neither is a guest.
    const bool password = !row->IsNull(1) && !row->Text(2).empty();
    const bool apple = !row->IsNull(3);
    // Without an e-mail of its own the user shows the one Apple gave, which may be empty; for a
    // guest it is the empty column default.
    user.email = !row->IsNull(1) ? row->Text(1) : row->Text(4);
    user.displayName = row->Text(5);
    user.photoUrl = row->Text(6);
    if (password) user.providers.emplace_back(kPasswordProvider);
    if (apple) user.providers.emplace_back(kAppleProvider);
    user.anonymous = user.providers.empty();
    return user;
}

// Needs a write transaction and leaves the commit to the caller, so the tokens appear together
// with the change that led to them. authTimeMs is when the user last proved a credential, which is
// not always now: Refresh passes on the old time.
IdentitySession IdentityService::IssueSession(Transaction& tx, const std::string& uid, int64_t authTimeMs) {
    const int64_t now = now_();
    // Clears the user's expired tokens of every kind as new ones are made. Spent refresh tokens
    // that have not expired stay, since Refresh needs them to notice a second use.
    tx.Execute("DELETE FROM identity_tokens WHERE uid = ? AND expires_ms <= ?", {uid, now});
    IdentitySession session;
    session.idToken = engine::SecureRandom::Hex(32);
    session.refreshToken = engine::SecureRandom::Hex(32);
    session.expiresInSeconds = kIdTokenLifetimeMs / 1000;
    const char* insert =
        "INSERT INTO identity_tokens (token_sha256, kind, uid, auth_time_ms, expires_ms) VALUES (?, ?, ?, ?, "
        "?)";
    // The row holds just the digest; the token itself leaves only in the returned session and
    // cannot be read back from the store.
    tx.Execute(insert,
               {engine::Sha256::Hex(session.idToken), kIdKind, uid, authTimeMs, now + kIdTokenLifetimeMs});
    tx.Execute(insert, {engine::Sha256::Hex(session.refreshToken), kRefreshKind, uid, authTimeMs,
                        now + kRefreshLifetimeMs});
    session.user = ReadUser(tx, uid);
    return session;
}

// Returns normally only when the password is right, and uid is then that of the account. It may
// already be filled when the call throws, so callers must not use it after a failure.
void IdentityService::CheckPassword(const std::string& email, const std::string& password, std::string& uid) {
    if (const int64_t wait = throttle_.WaitMs(email); wait > 0) {
        // Rounded up, so the client is not told to come back too early: 1 ms gives 1 s and 1001 ms
        // gives 2 s.
        const auto seconds = static_cast<int>((wait + 999) / 1000);
        throw ApiError::TooManyRequests(
            "too many failed sign-ins: try again in " + std::to_string(seconds) + " s", seconds);
    }
    // Stays empty when no row matches and also when the row has no password, so both cases take
    // the VerifyNothing branch below.
    std::string hash;
    {
        auto tx = store_.Begin(TxMode::Read);
        auto row = tx->QueryOne("SELECT uid, password_hash FROM identity_users WHERE email = ?", {email});
        if (row) {
            uid = row->Text(0);
            hash = row->Text(1);
        }
    }
    // Hashing runs outside any transaction: it takes far longer than the reads around it.
    // An unknown e-mail costs the time of a wrong password.
    const bool ok = hash.empty() ? Hasher().VerifyNothing(password) : Hasher().Verify(hash, password);
    if (!ok) {
        // Failures count for unknown e-mails too, so being throttled does not tell whether an
        // account exists.
        throttle_.Failed(email);
        throw WrongCredentials();
    }
    // Drops both the count and the lock, so the next mistakes start again from the free ones.
    throttle_.Succeeded(email);
}

IdentitySession IdentityService::CreateEmailAccount(const std::string& emailText,
                                                    const std::string& password) {
    const std::string email = NormalEmail(emailText);
    CheckNewPassword(password);
    // Hashed before the transaction begins, so that the slow work does not hold up other writers.
    // The price is a wasted hash when the e-mail turns out to be taken.
    const std::string hash = Hasher().Hash(password);
    auto tx = store_.Begin(TxMode::Write);
    // The lookup gives the clear 409; the UNIQUE column behind it still keeps a second account
    // from getting the same e-mail.
    if (tx->QueryOne("SELECT 1 FROM identity_users WHERE email = ?", {email}))
        throw Refusal(409, "EmailInUse", "another account already uses this e-mail");
    const std::string uid = NewUid();
    const int64_t now = now_();
    tx->Execute("INSERT INTO identity_users (uid, email, password_hash, created_ms) VALUES (?, ?, ?, ?)",
                {uid, email, hash, now});
    auto session = IssueSession(*tx, uid, now);
    tx->Commit();
    return session;
}

IdentitySession IdentityService::SignInWithEmail(const std::string& emailText, const std::string& password) {
    std::string email;
    // A malformed address gets the same refusal as a wrong password, and touches neither the
    // throttle nor the store.
    try {
        email = NormalEmail(emailText);
    } catch (const ApiError&) {
        throw WrongCredentials();
    }
    std::string uid;
    CheckPassword(email, password, uid);
    // CheckPassword has closed its own read transaction, so the account has to be looked up again
    // in this one before a session is tied to it.
    auto tx = store_.Begin(TxMode::Write);
    // Deleted between the check and now: the same answer as for any unknown e-mail.
    if (!tx->QueryOne("SELECT 1 FROM identity_users WHERE uid = ?", {uid})) throw WrongCredentials();
    auto session = IssueSession(*tx, uid, now_());
    tx->Commit();
    return session;
}

// Each call makes a new user with nothing but an id and a creation time. The e-mail and Apple
// subject stay NULL, from which ReadUser concludes that the user is anonymous; a later Link keeps
// this same uid.
IdentitySession IdentityService::SignInAsGuest() {
    auto tx = store_.Begin(TxMode::Write);
    const std::string uid = NewUid();
    const int64_t now = now_();
    tx->Execute("INSERT INTO identity_users (uid, created_ms) VALUES (?, ?)", {uid, now});
    auto session = IssueSession(*tx, uid, now);
    tx->Commit();
    return session;
}

// Returns Apple's identifier of the user, which the callers store as apple_sub. email is an output
// and is written only after every check has passed.
std::string IdentityService::VerifyApple(const AppleCredential& credential, std::string& email) const {
    if (credential.providerId != kAppleProvider)
        throw ApiError::BadRequest("member \"providerId\" must be \"apple.com\"");
    auto identity = apple_.VerifyAppleToken(credential.identityToken);
    if (!identity || identity->user.empty())
        throw ApiError::InvalidCredential("the Apple identity token is not valid or has expired");
    if (identity->audience != SignInSimulator::kAudience)
        throw ApiError::InvalidCredential("the Apple identity token was issued for another app");
    // The client hashed its raw nonce into the authorisation; a token replayed from another sign-in
    // carries another digest.
    if (credential.rawNonce.empty() || identity->nonce != engine::Sha256::Hex(credential.rawNonce))
        throw ApiError::InvalidCredential("the Apple identity token does not match the nonce");
    email = identity->email;
    return identity->user;
}

IdentitySession IdentityService::SignInWithApple(const AppleCredential& credential) {
    std::string email;
    const std::string sub = VerifyApple(credential, email);
    auto tx = store_.Begin(TxMode::Write);
    std::string uid;
    // Accounts are matched by Apple's subject alone. An equal e-mail on a password account does
    // not join the two; that takes an explicit link. The Apple e-mail is stored when the user is
    // created and is not updated by later sign-ins.
    if (auto row = tx->QueryOne("SELECT uid FROM identity_users WHERE apple_sub = ?", {sub})) {
        uid = row->Text(0);
    } else {
        uid = NewUid();
        tx->Execute(
            "INSERT INTO identity_users (uid, apple_sub, apple_email, created_ms) VALUES (?, ?, ?, ?)",
            {uid, sub, email, now_()});
    }
    auto session = IssueSession(*tx, uid, now_());
    tx->Commit();
    return session;
}

// Both links: the signed-in user gains a provider it does not have yet, with a credential no other user
// holds; the user id stays.
IdentitySession IdentityService::Link(const IdentityCaller& caller, const LinkedCredential& link) {
    // The checks, the update and the new session share this transaction, so a refusal leaves the
    // user as it was.
    auto tx = store_.Begin(TxMode::Write);
    const IdentityUser user = ReadUser(*tx, caller.uid);
    for (const auto& p : user.providers) {
        if (p == link.provider) throw Refusal(409, "ProviderAlreadyLinked", link.alreadyLinked);
    }
    if (tx->QueryOne(link.takenQuery, {link.key})) throw Refusal(409, link.takenCode.c_str(), link.taken);
    // The update text of each LinkedCredential must take its three placeholders in this order: the
    // unique key, the value that goes with it, then the user id.
    tx->Execute(link.update, {link.key, link.extra, caller.uid});
    // The user has just proved a credential, so the new session counts as a recent sign-in.
    auto session = IssueSession(*tx, caller.uid, now_());
    tx->Commit();
    return session;
}

IdentitySession IdentityService::LinkEmail(const IdentityCaller& caller, const std::string& emailText,
                                           const std::string& password) {
    const std::string email = NormalEmail(emailText);
    CheckNewPassword(password);
    // The e-mail is the unique key and the hash the extra value. The hash is computed while the
    // argument is built, before Link opens its transaction.
    return Link(caller, {kPasswordProvider, "this user already has an e-mail and password",
                         "SELECT 1 FROM identity_users WHERE email = ?", "EmailInUse",
                         "another account already uses this e-mail",
                         "UPDATE identity_users SET email = ?, password_hash = ? WHERE uid = ?", email,
                         Hasher().Hash(password)});
}

IdentitySession IdentityService::LinkApple(const IdentityCaller& caller, const AppleCredential& credential) {
    std::string email;
    const std::string sub = VerifyApple(credential, email);
    // Here the Apple subject is the key that no other user may hold, and the Apple e-mail is just
    // stored beside it, with no check for duplicates.
    return Link(caller,
                {kAppleProvider, "this user already has an Apple credential",
                 "SELECT 1 FROM identity_users WHERE apple_sub = ?", "CredentialInUse",
                 "this Apple account belongs to another user",
                 "UPDATE identity_users SET apple_sub = ?, apple_email = ? WHERE uid = ?", sub, email});
}

IdentitySession IdentityService::Reauthenticate(const IdentityCaller& caller, const std::string& emailText,
                                                const std::string& password) {
    std::string email;
    try {
        email = NormalEmail(emailText);
    } catch (const ApiError&) {
        throw WrongCredentials();
    }
    std::string uid;
    CheckPassword(email, password, uid);
    // The password was right, but for another account. Without this test the caller would get a
    // session of that other user instead of a fresh one of its own.
    if (uid != caller.uid) throw Refusal(401, "UserMismatch", "these credentials belong to another user");
    // The point of the new session is its authentication time of now, which lets the changes
    // guarded by RequireRecent through.
    auto tx = store_.Begin(TxMode::Write);
    auto session = IssueSession(*tx, uid, now_());
    tx->Commit();
    return session;
}

// Each refresh token can be exchanged once: the old row is marked spent and a new pair is issued.
// A second use of a spent token ends the user's sessions.
IdentitySession IdentityService::Refresh(const std::string& refreshToken) {
    if (!IsToken(refreshToken)) throw ApiError::Unauthorized("the refresh token is not valid");
    auto tx = store_.Begin(TxMode::Write);
    const std::string digest = engine::Sha256::Hex(refreshToken);
    auto row = tx->QueryOne(
        "SELECT uid, auth_time_ms, expires_ms, spent FROM identity_tokens WHERE token_sha256 = ? AND kind = "
        "?",
        {digest, kRefreshKind});
    // Expiry is tested before the spent mark, so a token that is both is merely refused and ends
    // no session.
    if (!row || row->Int(2) <= now_()) throw ApiError::Unauthorized("the refresh token is not valid");
    const std::string uid = row->Text(0);
    if (row->Int(3) != 0) {
        // A spent token came back: someone holds a copy. End every session of the user.
        tx->Execute("DELETE FROM identity_tokens WHERE uid = ? AND kind IN ('id', 'refresh')", {uid});
        // The commit has to come before the throw, or the deletion would be lost with the
        // transaction. Reset links are not among the deleted kinds and stay usable.
        tx->Commit();
        for (const auto& hook : sessionsEnded) hook(uid);
        throw ApiError::Unauthorized("the refresh token was already used: sign in again");
    }
    // Marked, not deleted: a missing row would look like any unknown token, and a copy in use
    // could not be told apart.
    tx->Execute("UPDATE identity_tokens SET spent = 1 WHERE token_sha256 = ?", {digest});
    // The original authentication time is carried over. Someone who signed in at 10:00 and
    // refreshes at 10:50 still counts as signed in at 10:00, so refreshing does not satisfy
    // RequireRecent.
    auto session = IssueSession(*tx, uid, row->Int(1));
    tx->Commit();
    return session;
}

void IdentityService::SendPasswordReset(const std::string& emailText) {
    const std::string email = NormalEmail(emailText);
    std::string token;
    {
        auto tx = store_.Begin(TxMode::Write);
        auto row = tx->QueryOne("SELECT uid FROM identity_users WHERE email = ?", {email});
        // Returns without an error, so the caller cannot read from the reply whether the e-mail
        // has an account.
        if (!row) return;
        const int64_t now = now_();
        // Only expired links go. Asking twice leaves both links working until one of them is used,
        // which removes the other as well.
        tx->Execute("DELETE FROM identity_tokens WHERE uid = ? AND kind = ? AND expires_ms <= ?",
                    {row->Text(0), kResetKind, now});
        token = engine::SecureRandom::Hex(32);
        tx->Execute(
            "INSERT INTO identity_tokens (token_sha256, kind, uid, auth_time_ms, expires_ms) VALUES (?, ?, "
            "?, ?, ?)",
            {engine::Sha256::Hex(token), kResetKind, row->Text(0), now, now + kResetLinkLifetimeMs});
        tx->Commit();
    }
    // Sent after the commit, so the link already works when the mail arrives and no transaction
    // stays open during the sending. The plain token exists only in this mail.
    const std::string link = baseUrl_() + "/identity/reset?token=" + token;
    const std::string body =
        "Hola:\n\nHemos recibido una solicitud para restablecer la contraseña de tu cuenta de Trivolta (" +
        email +
        ").\n\nAbrí este enlace para elegir una contraseña nueva (vale una sola vez, durante una hora):\n\n" +
        link + "\n\nSi no lo pediste vos, ignorá este correo: tu contraseña no cambia.\n";
    mail_->Send({mailFrom_, email, "Restablecé tu contraseña de Trivolta", body,
                 MailMessage::NewId(mailFrom_, now_())});
    ServerLog::Info("password reset mail sent");
}

// Answers for the page that the link opens and changes nothing. ResetPassword repeats the test,
// since the link may expire or be used in between.
bool IdentityService::ResetLinkValid(const std::string& resetToken) const {
    if (!IsToken(resetToken)) return false;
    auto tx = store_.Begin(TxMode::Read);
    return tx
        ->QueryOne(
            "SELECT 1 FROM identity_tokens WHERE token_sha256 = ? AND kind = ? AND spent = 0 AND expires_ms "
            "> ?",
            {engine::Sha256::Hex(resetToken), kResetKind, now_()})
        .has_value();
}

void IdentityService::ResetPassword(const std::string& resetToken, const std::string& newPassword) {
    // Checked before the token is looked up, so a password that is too weak does not use up the
    // link.
    CheckNewPassword(newPassword);
    if (!IsToken(resetToken))
        throw Refusal(400, "InvalidResetLink", "the reset link is not valid or has expired");
    const std::string hash = Hasher().Hash(newPassword);
    auto tx = store_.Begin(TxMode::Write);
    auto row = tx->QueryOne(
        "SELECT uid FROM identity_tokens WHERE token_sha256 = ? AND kind = ? AND spent = 0 AND expires_ms > "
        "?",
        {engine::Sha256::Hex(resetToken), kResetKind, now_()});
    // The token is judged inside the write transaction, after the slow hashing, so a link that
    // expired or was used meanwhile is still refused.
    if (!row) throw Refusal(400, "InvalidResetLink", "the reset link is not valid or has expired");
    const std::string uid = row->Text(0);
    tx->Execute("UPDATE identity_users SET password_hash = ? WHERE uid = ?", {hash, uid});
    // Whoever knew the old password is signed out, and the other links of the user are spent too.
    tx->Execute("DELETE FROM identity_tokens WHERE uid = ?", {uid});
    // The rows deleted above include the link just used, which is what makes it work only once.
    // The hooks follow the commit, so they see the sessions already gone.
    tx->Commit();
    for (const auto& hook : sessionsEnded) hook(uid);
}

// Measures from the authentication time in the token's row, not from when the token was issued. An
// age of exactly kRecentSignInMs still passes.
void IdentityService::RequireRecent(const IdentityCaller& caller) const {
    if (now_() - caller.authTimeMs > kRecentSignInMs)
        throw Refusal(401, "RequiresRecentLogin", "this change needs a recent sign-in: sign in again first");
}

IdentityUser IdentityService::ChangeEmail(const IdentityCaller& caller, const std::string& emailText) {
    const std::string email = NormalEmail(emailText);
    RequireRecent(caller);
    auto tx = store_.Begin(TxMode::Write);
    auto row = tx->QueryOne("SELECT password_hash FROM identity_users WHERE uid = ?", {caller.uid});
    if (!row) throw ApiError::Unauthorized("the user no longer exists");
    // Guests and users with only an Apple credential have an empty hash. Giving them an e-mail
    // here would leave an address without a password, so they are sent to linking.
    if (row->Text(0).empty())
        throw Refusal(400, "NoEmailCredential", "this user has no e-mail and password: link one instead");
    if (auto other = tx->QueryOne("SELECT uid FROM identity_users WHERE email = ?", {email})) {
        // Finding the caller's own row is no conflict: setting the same address again succeeds.
        if (other->Text(0) != caller.uid)
            throw Refusal(409, "EmailInUse", "another account already uses this e-mail");
    }
    tx->Execute("UPDATE identity_users SET email = ? WHERE uid = ?", {email, caller.uid});
    auto user = ReadUser(*tx, caller.uid);
    tx->Commit();
    return user;
}

void IdentityService::ChangePassword(const IdentityCaller& caller, const std::string& password) {
    CheckNewPassword(password);
    RequireRecent(caller);
    // The hash is made only after the cheap checks and before the transaction, so refused calls
    // skip the slow step and writers do not wait for it.
    const std::string hash = Hasher().Hash(password);
    auto tx = store_.Begin(TxMode::Write);
    auto row = tx->QueryOne("SELECT password_hash FROM identity_users WHERE uid = ?", {caller.uid});
    if (!row) throw ApiError::Unauthorized("the user no longer exists");
    // An empty hash means no password credential, and this call replaces a password but does not
    // create one.
    if (row->Text(0).empty())
        throw Refusal(400, "NoEmailCredential", "this user has no e-mail and password: link one instead");
    tx->Execute("UPDATE identity_users SET password_hash = ? WHERE uid = ?", {hash, caller.uid});
    tx->Commit();
}

IdentityUser IdentityService::ChangeDisplayName(const IdentityCaller& caller,
                                                const std::string& displayName) {
    // Counted in code points, so 64 accented letters fit although they take more bytes. An empty
    // name is accepted.
    const auto length = Utf8Length(displayName);
    if (!length || *length > kMaxDisplayName)
        throw ApiError::BadRequest("the display name needs at most 64 characters of valid UTF-8");
    auto tx = store_.Begin(TxMode::Write);
    tx->Execute("UPDATE identity_users SET display_name = ? WHERE uid = ?", {displayName, caller.uid});
    // The update matches no row when the user is gone, without an error; this read then throws the
    // 401 and nothing is committed.
    auto user = ReadUser(*tx, caller.uid);
    tx->Commit();
    return user;
}

void IdentityService::Delete(const IdentityCaller& caller) {
    IdentityUser user;
    {
        auto tx = store_.Begin(TxMode::Write);
        // Kept outside the block because the e-mail is still needed once the row is deleted.
        user = ReadUser(*tx, caller.uid);
        // A guest has no credential to sign in with again; its token is all it has.
        if (!user.anonymous) RequireRecent(caller);
        // These hooks get the open transaction, so what they remove commits together with the
        // user. If one throws, the user is not deleted.
        for (const auto& hook : userDeleting) hook(*tx, caller.uid);
        // Tokens refer to users, so they go first; this order does not depend on the cascade in
        // the table.
        tx->Execute("DELETE FROM identity_tokens WHERE uid = ?", {caller.uid});
        tx->Execute("DELETE FROM identity_users WHERE uid = ?", {caller.uid});
        tx->Commit();
    }
    // Reset mails that wait in the outbox carry the address and a link of the user who is gone.
    if (!user.email.empty()) (void)outbox_.Forget(user.email);
    // Runs after the commit, when the deletion can no longer be undone; an exception here would
    // not bring the user back.
    for (const auto& hook : userDeleted) hook(caller.uid);
}

// Works with either token alone and ignores malformed or unknown ones, so signing out twice is
// harmless. Expiry is not tested: an expired token whose row remains still names its user.
void IdentityService::SignOut(const std::string& idToken, const std::string& refreshToken) {
    std::string uid;
    {
        auto tx = store_.Begin(TxMode::Write);
        for (const std::string* token : {&idToken, &refreshToken}) {
            if (!IsToken(*token)) continue;
            const std::string digest = engine::Sha256::Hex(*token);
            // The owner has to be read before the row is deleted, as the hooks below need the uid.
            if (auto row = tx->QueryOne(
                    "SELECT uid FROM identity_tokens WHERE token_sha256 = ? AND kind IN ('id', 'refresh')",
                    {digest}))
                uid = row->Text(0);
            tx->Execute("DELETE FROM identity_tokens WHERE token_sha256 = ? AND kind IN ('id', 'refresh')",
                        {digest});
        }
        tx->Commit();
    }
    // Stays empty when neither token was known, and then no hook runs. With both tokens of one
    // session the hooks still run once.
    if (!uid.empty()) {
        for (const auto& hook : sessionsEnded) hook(uid);
    }
}

// Takes the digest and not the token, so code that rechecks a session later need not keep the
// token itself.
bool IdentityService::IdTokenLive(const std::string& digest) const {
    auto tx = store_.Begin(TxMode::Read);
    return tx
        ->QueryOne("SELECT 1 FROM identity_tokens WHERE token_sha256 = ? AND kind = ? AND expires_ms > ?",
                   {digest, kIdKind, now_()})
        .has_value();
}

// Looks only at the token's row and not at the user. The times it returns feed RequireRecent and
// tell how long the caller stays valid.
IdentityCaller IdentityService::Verify(const std::string& idToken) const {
    if (idToken.empty()) throw ApiError::Unauthorized("this call needs a signed-in user");
    if (!IsToken(idToken)) throw ApiError::Unauthorized("the ID token is not valid");
    auto tx = store_.Begin(TxMode::Read);
    auto row = tx->QueryOne(
        "SELECT uid, auth_time_ms, expires_ms FROM identity_tokens WHERE token_sha256 = ? AND kind = ?",
        {engine::Sha256::Hex(idToken), kIdKind});
    if (!row) throw ApiError::Unauthorized("the ID token is not valid");
    // Expiry has its own code, so that a client can tell when a refresh is enough from when a new
    // sign-in is needed.
    if (row->Int(2) <= now_()) throw ApiError(401, "TokenExpired", "the ID token has expired: refresh it");
    return {row->Text(0), row->Int(1), row->Int(2)};
}

// Gives an empty string for any other scheme, for a differently cased "bearer" and for the prefix
// with nothing after it; "Bearer ab" gives "ab". Verify reports the empty result as a missing
// sign-in.
std::string IdentityService::BearerToken(const std::string& header) {
    constexpr std::string_view kPrefix = "Bearer ";
    if (header.size() <= kPrefix.size() || header.compare(0, kPrefix.size(), kPrefix) != 0) return {};
    return header.substr(kPrefix.size());
}

// The profile is read afresh, so it shows changes made since the token was issued.
IdentityUser IdentityService::Lookup(const IdentityCaller& caller) const {
    auto tx = store_.Begin(TxMode::Read);
    return ReadUser(*tx, caller.uid);
}

}  // namespace server
