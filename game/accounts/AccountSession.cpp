/*
 * Keeps the account tokens and e-mail in SecureStore without a copy in memory, so each getter
 * reads the store again. Tokens arrive as reply text in StoreTokens and leave through Read, which
 * looks in PlayerPrefs first. The log-in flag alone lives in memory, so it starts false in each
 * run even when tokens are stored.
 */
#include "game/accounts/AccountSession.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/SecureStore.h"
#include "engine/log/Log.h"
#include "services/Services.h"
#include "services/accounts/AccountRecords.h"
#include "services/backend/GameBackend.h"

namespace game {

// The plain copy wins while it exists and is deleted only after SecureStore took the value. If
// that write fails, the value is still returned and the next read tries the move again.
std::string AccountSession::Read(const char* key) {
    if (engine::PlayerPrefs::HasKey(key)) {
        const std::string old = engine::PlayerPrefs::GetString(key);
        if (engine::SecureStore::Set(key, old)) {
            engine::PlayerPrefs::DeleteKey(key);
            engine::PlayerPrefs::Save();
        }
        return old;
    }
    return engine::SecureStore::Get(key).value_or("");
}

std::string AccountSession::AccessToken() {
    return Read(kTokenKey);
}
std::string AccountSession::RefreshToken() {
    return Read(kRefreshKey);
}
std::string AccountSession::Email() {
    return engine::SecureStore::Get(kEmailKey).value_or("");
}
void AccountSession::RememberEmail(const std::string& email) {
    (void)engine::SecureStore::Set(kEmailKey, email);
}

bool AccountSession::StoreTokens(const std::string& responseText) {
    const auto tokens = services::TokenResponse::Parse(responseText);
    if (!tokens) return false;
    (void)engine::SecureStore::Set(kTokenKey, tokens->token);
    (void)engine::SecureStore::Set(kRefreshKey, tokens->refreshToken);
    return true;
}

void AccountSession::Clear() {
    // Both stores must be emptied: a token left in PlayerPrefs would be returned by the next Read
    // and copied back into SecureStore.
    for (const char* key : {kTokenKey, kRefreshKey, kEmailKey}) {
        (void)engine::SecureStore::Delete(key);
        engine::PlayerPrefs::DeleteKey(key);
    }
    loggedIn_ = false;
}

void AccountSession::SaveEmail(const std::string& email, int attempt) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->WritePlayerData(
        {{"email", email}}, [] {},
        [email, attempt](const services::Error& error) {
            // The first call is attempt 1, so errors on attempts 1 to 4 call again and an error on
            // attempt 5 is logged and ends it.
            if (attempt >= kEmailWriteAttempts) {
                engine::Log::Warning("The e-mail could not be written to the player data: " +
                                     error.ToString());
                return;
            }
            SaveEmail(email, attempt + 1);
        });
}

}  // namespace game
