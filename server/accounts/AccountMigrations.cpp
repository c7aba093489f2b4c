/*
 * Defines the account tables as a single numbered step of several SQL statements. Tokens belong to
 * a chain and chains to an account, so revoking a log-in takes one mark on its chain row, and
 * deleting an account cascades through its chains to both token tables. Winner reports refer to
 * their account without a cascade, so enforced foreign keys keep a reported account from being
 * deleted. Form entries refer to no other table.
 */
#include "server/accounts/AccountMigrations.h"

namespace server {

// The list is built on the first call and shared from then on, so the returned reference stays
// valid while the program runs.
const std::vector<Migration>& AccountMigrations() {
    // The unique item_instance_id limits a prize to one report, whichever account sends it.
    // revoked_ms and used_ms are nullable because a chain starts unrevoked and a refresh token
    // unused.
    static const std::vector<Migration> migrations = {
        {200, "accounts: registered players, token chains, winner reports and form entries",
         // email_key is the address in lower case, so that one address registers once whatever its case.
         "CREATE TABLE accounts ("
         "  id INTEGER PRIMARY KEY,"
         "  email TEXT NOT NULL,"
         "  email_key TEXT NOT NULL UNIQUE,"
         "  password_hash TEXT NOT NULL,"
         "  full_name TEXT NOT NULL,"
         "  phone_number INTEGER NOT NULL,"
         "  genre TEXT NOT NULL,"
         "  dni INTEGER NOT NULL,"
         "  birthday TEXT NOT NULL,"
         "  province TEXT NOT NULL,"
         "  created_ms INTEGER NOT NULL);"
         // One chain per log-in: every refresh adds a link; a reused link revokes the chain.
         "CREATE TABLE token_chains ("
         "  id INTEGER PRIMARY KEY,"
         "  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         "  created_ms INTEGER NOT NULL,"
         "  revoked_ms INTEGER);"
         // Only digests of tokens are kept: a copied database opens no account.
         "CREATE TABLE refresh_tokens ("
         "  token_sha256 TEXT PRIMARY KEY,"
         "  chain_id INTEGER NOT NULL REFERENCES token_chains(id) ON DELETE CASCADE,"
         "  created_ms INTEGER NOT NULL,"
         "  expires_ms INTEGER NOT NULL,"
         "  used_ms INTEGER);"
         "CREATE INDEX refresh_tokens_by_chain ON refresh_tokens(chain_id);"
         "CREATE TABLE access_tokens ("
         "  token_sha256 TEXT PRIMARY KEY,"
         "  chain_id INTEGER NOT NULL REFERENCES token_chains(id) ON DELETE CASCADE,"
         "  expires_ms INTEGER NOT NULL);"
         "CREATE INDEX access_tokens_by_chain ON access_tokens(chain_id);"
         "CREATE TABLE winner_reports ("
         "  id INTEGER PRIMARY KEY,"
         "  account_id INTEGER NOT NULL REFERENCES accounts(id),"
         "  player_public_id TEXT NOT NULL,"
         "  item_instance_id TEXT NOT NULL UNIQUE,"
         "  challenge_date TEXT NOT NULL,"
         "  reported_ms INTEGER NOT NULL);"
         "CREATE INDEX winner_reports_by_player ON winner_reports(player_public_id);"
         "CREATE TABLE form_entries ("
         "  id INTEGER PRIMARY KEY,"
         "  form TEXT NOT NULL,"
         "  entry_key TEXT NOT NULL,"
         "  text TEXT NOT NULL,"
         "  received_ms INTEGER NOT NULL);"},
    };
    return migrations;
}

}  // namespace server
