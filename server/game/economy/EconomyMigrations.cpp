/*
 * Holds the ordered list of schema steps that create and extend the economy's tables. Later steps
 * build on earlier ones: the values table refers to statistics, and the tickets column extends the
 * games table made one step before. The CREATE statements have no guard against existing tables,
 * so a step can run only once on a database, and a change to a table that already exists has to be
 * a new step.
 */
#include "server/game/economy/EconomyMigrations.h"

namespace server {

// The composite primary keys carry rules that other code leans on: one balance per player and
// currency code, one value per player in each version of a statistic, one game row per player and
// statistic, one reward per player and challenge. An upsert that names such a key as its conflict
// target stops working if the key changes.
const std::vector<Migration>& EconomyMigrations() {
    // The column added in 103 needs its default because rows already in the table must get a value
    // for a NOT NULL column. In 150 the third argument of setval, false, makes the next number
    // drawn the one set: with a highest reached_seq of 41 the sequence is set to 42 and hands out
    // 42 first, and with no rows it starts at 1.
    static const std::vector<Migration> migrations = {
        {100, "economy: currencies, item instances and catalogues",
         "CREATE TABLE currencies ("
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  code TEXT NOT NULL,"
         "  amount INTEGER NOT NULL,"
         "  PRIMARY KEY (player_id, code));"
         "CREATE TABLE item_instances ("
         "  id INTEGER PRIMARY KEY,"
         "  instance_id TEXT NOT NULL UNIQUE,"
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  item_id TEXT NOT NULL,"
         "  display_name TEXT NOT NULL,"
         // A JSON object of texts, or NULL when the item carries no custom data.
         "  custom_data TEXT,"
         "  granted_ms INTEGER NOT NULL);"
         "CREATE INDEX item_instances_by_player ON item_instances(player_id, id);"
         // The default catalogue is the version ''.
         "CREATE TABLE catalog_items ("
         "  version TEXT NOT NULL,"
         "  item_id TEXT NOT NULL,"
         "  ordinal INTEGER NOT NULL,"
         "  display_name TEXT NOT NULL,"
         "  description TEXT NOT NULL,"
         "  custom_data TEXT NOT NULL,"
         "  PRIMARY KEY (version, item_id));"},
        {101, "economy: statistics, their versions and values",
         "CREATE TABLE statistics ("
         "  name TEXT PRIMARY KEY,"
         "  current_version INTEGER NOT NULL,"
         "  season_started_ms INTEGER NOT NULL);"
         // reached_seq orders equal values by who reached them first; it only grows.
         "CREATE TABLE statistic_values ("
         "  statistic TEXT NOT NULL REFERENCES statistics(name),"
         "  version INTEGER NOT NULL,"
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  value INTEGER NOT NULL,"
         "  reached_seq INTEGER NOT NULL,"
         "  updated_ms INTEGER NOT NULL,"
         "  PRIMARY KEY (statistic, version, player_id));"
         "CREATE INDEX statistic_values_by_player ON statistic_values(player_id);"},
        {102, "economy: opened games and challenge ticket rewards",
         // One row per player and statistic: the game opened last and the points it was scored.
         "CREATE TABLE games ("
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  statistic TEXT NOT NULL,"
         "  open INTEGER NOT NULL,"
         "  opened_ms INTEGER NOT NULL,"
         "  points_base INTEGER NOT NULL DEFAULT 0,"
         "  points_streak INTEGER NOT NULL DEFAULT 0,"
         "  points_time INTEGER NOT NULL DEFAULT 0,"
         "  PRIMARY KEY (player_id, statistic));"
         "CREATE TABLE ticket_rewards ("
         "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
         "  challenge TEXT NOT NULL,"
         "  granted_ms INTEGER NOT NULL,"
         "  PRIMARY KEY (player_id, challenge));"},
        {103, "economy: the tickets a scored challenge game paid",
         "ALTER TABLE games ADD COLUMN tickets INTEGER NOT NULL DEFAULT 0;"},
        // Server processes sharing a PostgreSQL database take reach orders from one sequence.
        {150, "economy: one reach order for every process", "SELECT 1",
         "CREATE SEQUENCE reach_order; "
         "SELECT setval('reach_order', COALESCE((SELECT MAX(reached_seq) FROM statistic_values), 0) + 1, "
         "false)"},
    };
    // The list is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    return migrations;
}

}  // namespace server
