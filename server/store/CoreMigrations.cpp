#include "server/store/CoreMigrations.h"

namespace server {

const std::vector<Migration>& CoreMigrations() {
    static const std::vector<Migration> migrations = {
        {1, "players, identities and sessions",
         "CREATE TABLE players ("
         "  id INTEGER PRIMARY KEY,"
         "  public_id TEXT NOT NULL UNIQUE,"
         "  display_name TEXT NOT NULL DEFAULT '',"
         "  avatar_url TEXT NOT NULL DEFAULT '',"
         "  created_ms INTEGER NOT NULL);"
         "CREATE TABLE identities ("
         "  kind TEXT NOT NULL,"
         "  external_id TEXT NOT NULL,"
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  created_ms INTEGER NOT NULL,"
         "  PRIMARY KEY (kind, external_id));"
         "CREATE INDEX identities_by_player ON identities(player_id, kind);"
         // Only the digest of a session token is kept: a copied database opens no session.
         "CREATE TABLE sessions ("
         "  token_sha256 TEXT PRIMARY KEY,"
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  created_ms INTEGER NOT NULL,"
         "  expires_ms INTEGER NOT NULL);"
         "CREATE INDEX sessions_by_expiry ON sessions(expires_ms);"},
        {2, "player data, internal data, events and push tokens",
         "CREATE TABLE player_data ("
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  key TEXT NOT NULL,"
         "  value TEXT NOT NULL,"
         "  updated_ms INTEGER NOT NULL,"
         "  PRIMARY KEY (player_id, key));"
         "CREATE TABLE internal_data ("
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  key TEXT NOT NULL,"
         "  value TEXT NOT NULL,"
         "  updated_ms INTEGER NOT NULL,"
         "  PRIMARY KEY (player_id, key));"
         "CREATE TABLE events ("
         "  id INTEGER PRIMARY KEY,"
         "  player_id INTEGER REFERENCES players(id) ON DELETE SET NULL,"
         "  name TEXT NOT NULL,"
         "  body TEXT NOT NULL,"
         "  created_ms INTEGER NOT NULL);"
         "CREATE INDEX events_by_player ON events(player_id, id);"
         "CREATE TABLE push_registrations ("
         "  player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,"
         "  token TEXT NOT NULL,"
         "  confirmation_message TEXT NOT NULL,"
         "  updated_ms INTEGER NOT NULL);"},
        {3, "content: title data, questions and their revision",
         "CREATE TABLE title_data ("
         "  key TEXT PRIMARY KEY,"
         "  value TEXT NOT NULL,"
         "  updated_ms INTEGER NOT NULL);"
         "CREATE TABLE questions ("
         "  seq INTEGER PRIMARY KEY,"
         "  question_id TEXT NOT NULL UNIQUE,"
         "  body TEXT NOT NULL);"
         // Every content write raises the revision, so that servers on the same file drop their caches.
         "CREATE TABLE content_revision ("
         "  id INTEGER PRIMARY KEY CHECK (id = 1),"
         "  revision INTEGER NOT NULL);"
         "INSERT INTO content_revision (id, revision) VALUES (1, 1);"},
        // What the start-up seed wrote (a digest per title-data key and question): a value that still
        // equals it may take a newer shipped one; a value changed by an operator is kept.
        {4, "content: what the shipped content seeded",
         "CREATE TABLE content_seeds ("
         "  kind TEXT NOT NULL,"
         "  item TEXT NOT NULL,"
         "  digest TEXT NOT NULL,"
         "  PRIMARY KEY (kind, item));"},
        // SQLite: events are appended without an index by player (and so without a reference that
        // needs one), their owners filed aside in bulk (PlayerEvents.h). PostgreSQL keeps both.
        {5, "events: owners filed in bulk",
         "CREATE TABLE events_filed ("
         "  id INTEGER PRIMARY KEY,"
         "  player_id INTEGER,"
         "  name TEXT NOT NULL,"
         "  body TEXT NOT NULL,"
         "  created_ms INTEGER NOT NULL);"
         "INSERT INTO events_filed (id, player_id, name, body, created_ms) "
         "  SELECT id, player_id, name, body, created_ms FROM events;"
         "DROP TABLE events;"
         "ALTER TABLE events_filed RENAME TO events;"
         // A player's events of one filing, their ids comma-separated, under the first of them.
         "CREATE TABLE event_owners ("
         "  player_id INTEGER NOT NULL,"
         "  first_event_id INTEGER NOT NULL,"
         "  event_ids TEXT NOT NULL,"
         "  PRIMARY KEY (player_id, first_event_id)) WITHOUT ROWID;"
         "INSERT INTO event_owners (player_id, first_event_id, event_ids) "
         "  SELECT player_id, MIN(id), group_concat(id) FROM events WHERE player_id IS NOT NULL "
         "  GROUP BY player_id;"
         "CREATE TABLE event_owners_mark ("
         "  id INTEGER PRIMARY KEY CHECK (id = 1),"
         "  last_event_id INTEGER NOT NULL);"
         "INSERT INTO event_owners_mark (id, last_event_id) "
         "  VALUES (1, (SELECT COALESCE(MAX(id), 0) FROM events));",
         "SELECT 1"},
    };
    return migrations;
}

}  // namespace server
