#pragma once
// The core's schema steps (versions 1-99): players and their identities, sessions, player and
// internal data, content (title data, questions), events and push registrations.
#include <vector>

#include "server/store/Migration.h"

namespace server {

[[nodiscard]] const std::vector<Migration>& CoreMigrations();

}  // namespace server
