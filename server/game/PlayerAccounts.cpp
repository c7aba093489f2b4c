/*
 * Reads and writes players and their identities in a transaction that the caller opened and must
 * commit, so several steps take effect together. A new account takes two calls, Create for the
 * player and AddIdentity for the way to sign in; FindByIdentity then leads from the identity back
 * to the player. The numeric id is for the store, while ProfileJson gives out publicId.
 */
#include "server/game/PlayerAccounts.h"

#include <cctype>

#include "engine/crypto/SecureRandom.h"

namespace server {

std::optional<Player> PlayerAccounts::FindByIdentity(Transaction& tx, const std::string& kind,
                                                     const std::string& externalId) {
    auto row = tx.QueryOne(
        "SELECT p.id, p.public_id, p.display_name, p.avatar_url FROM identities i JOIN players p ON p.id = "
        "i.player_id "
        "WHERE i.kind = ? AND i.external_id = ?",
        {kind, externalId});
    if (!row) return std::nullopt;
    return Player{row->Int(0), row->Text(1), row->Text(2), row->Text(3)};
}

Player PlayerAccounts::Get(Transaction& tx, int64_t playerId) {
    auto row =
        tx.QueryOne("SELECT id, public_id, display_name, avatar_url FROM players WHERE id = ?", {playerId});
    // A missing row is an error here, unlike in FindByIdentity, where it is an ordinary answer.
    if (!row) throw StoreError("player " + std::to_string(playerId) + " is gone");
    return Player{row->Int(0), row->Text(1), row->Text(2), row->Text(3)};
}

Player PlayerAccounts::Create(Transaction& tx, int64_t nowMs) {
    // 64 random bits: collisions are left to the UNIQUE constraint, which turns one into a 500.
    std::string publicId = engine::SecureRandom::Hex(8);
    for (auto& c : publicId) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    tx.Execute("INSERT INTO players (public_id, created_ms) VALUES (?, ?)", {publicId, nowMs});
    // Built from what was just inserted, without reading the row back; name and avatar are
    // returned as empty text.
    return Player{tx.LastInsertId(), publicId, "", ""};
}

void PlayerAccounts::AddIdentity(Transaction& tx, const std::string& kind, const std::string& externalId,
                                 int64_t playerId, int64_t nowMs) {
    tx.Execute("INSERT INTO identities (kind, external_id, player_id, created_ms) VALUES (?, ?, ?, ?)",
               {kind, externalId, playerId, nowMs});
}

void PlayerAccounts::TakeOverIdentity(Transaction& tx, const std::string& kind, const std::string& externalId,
                                      int64_t playerId, int64_t nowMs) {
    // Clears both sides before the insert. If player 7 holds account A and player 9 holds B,
    // giving B to 7 deletes both rows, so 9 loses B and 7 keeps B alone.
    tx.Execute("DELETE FROM identities WHERE (kind = ? AND external_id = ?) OR (kind = ? AND player_id = ?)",
               {kind, externalId, kind, playerId});
    AddIdentity(tx, kind, externalId, playerId, nowMs);
}

nlohmann::json PlayerAccounts::ProfileJson(const Player& player) {
    return {
        {"PlayerId", player.publicId}, {"DisplayName", player.displayName}, {"AvatarUrl", player.avatarUrl}};
}

}  // namespace server
