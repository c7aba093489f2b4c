#pragma once
// The economy's schema steps (versions 100-199): currencies, item instances, catalogues, statistics
// with their versions, opened games and challenge ticket rewards. Every per-player row goes with its
// player (ON DELETE CASCADE), so deleting the player leaves nothing behind.
#include <vector>

#include "server/store/Migration.h"

namespace server {

[[nodiscard]] const std::vector<Migration>& EconomyMigrations();

}  // namespace server
