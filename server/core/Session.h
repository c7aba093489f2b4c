#pragma once
#include <cstdint>
#include <string>

namespace server {

// A signed-in player, as a session token names it.
struct Session {
    int64_t playerId = 0;  // players.id
    std::string publicId;  // the player id clients see
};

}  // namespace server
