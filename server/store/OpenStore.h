#pragma once
// The store named by a --db value: a postgresql:// (or postgres://) URL opens PostgresStore, anything
// else is the path of an SQLite file.
#include <memory>
#include <string>

#include "server/store/Store.h"

namespace server {

[[nodiscard]] bool IsPostgresAddress(const std::string& location);
// Throws StoreError (StoreUnavailable for a server that cannot be reached).
[[nodiscard]] std::unique_ptr<Store> OpenStore(const std::string& location, int connections = 8);

}  // namespace server
