#pragma once
// One numbered schema step. Versions are unique across all modules: 1-99 belong to the core
// (accounts, sessions, content), 100-199 to the economy, further blocks of 100 to later modules.
// A step, once released, is never edited: a change is a new step.
#include <string>

namespace server {

struct Migration {
    Migration() = default;
    Migration(int version, std::string name, std::string sql, std::string postgres = {})
        : version(version), name(std::move(name)), sql(std::move(sql)), postgres(std::move(postgres)) {}

    int version = 0;
    std::string name;
    std::string sql;  // one or more statements separated by ';'
    // The step in PostgreSQL when it cannot be written in the shared dialect; empty: `sql`, with its
    // types translated (PostgresSql.h).
    std::string postgres;
};

}  // namespace server
