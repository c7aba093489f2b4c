#pragma once
// `trivia --whoami`: the player id of whoever plays from this data folder, as the back end and
// trivia-server's sub-commands (grant-item) name the player.
#include <iosfwd>
#include <string>

#include "engine/core/Application.h"

// Signs in with the device identity that start-up uses on `platform`, never creating an account,
// against the back end at `baseUrl`, and prints the player id alone on a line of `out`. Status 0;
// 1 with the reason on `err` when this data folder has no player yet or the back end failed.
// Needs the services' HTTP client, so it runs engine frames until the answer arrives.
[[nodiscard]] int PrintWhoAmI(const std::string& baseUrl, engine::RuntimePlatform platform, std::ostream& out,
                              std::ostream& err);
