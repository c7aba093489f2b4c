/*
 * Chooses the database engine by the prefix of the location alone, without opening or probing
 * anything first.
 */
#include "server/store/OpenStore.h"

#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace server {

bool IsPostgresAddress(const std::string& location) {
    // Searching from position 0 makes rfind a prefix test; it is case-sensitive.
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> OpenStore(const std::string& location, int connections) {
    if (IsPostgresAddress(location)) return std::make_unique<PostgresStore>(location, connections);
    return std::make_unique<SqliteStore>(location, connections);
}

}  // namespace server
