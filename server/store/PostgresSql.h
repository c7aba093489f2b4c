#pragma once
// How the statements the modules write (SQLite's dialect with `?` placeholders) read in PostgreSQL.
// Statements: `?` outside quotes becomes `$1`, `$2`... Schema steps also take PostgreSQL's types:
// SQLite's INTEGER holds 64 bits, so it becomes BIGINT, and a lone INTEGER PRIMARY KEY (SQLite's row
// id, numbered by the engine) becomes an identity column.
#include <string>
#include <string_view>

namespace server {

[[nodiscard]] std::string PostgresStatement(std::string_view sql);
[[nodiscard]] std::string PostgresSchema(std::string_view sql);

}  // namespace server
