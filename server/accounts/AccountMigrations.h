#pragma once
// The account API's schema steps (versions 200-299): accounts with their personal data, the token
// chains with hashed access and refresh tokens, the winner reports and the web form's entries.
#include <vector>

#include "server/store/Migration.h"

namespace server {

[[nodiscard]] const std::vector<Migration>& AccountMigrations();

}  // namespace server
