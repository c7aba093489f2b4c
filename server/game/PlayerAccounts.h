#pragma once
// Players and the identities that sign them in (custom id, device ids, game-services and Apple
// accounts), inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/store/Store.h"

namespace server {

struct Player {
    int64_t id = 0;
    std::string publicId;
    std::string displayName;
    std::string avatarUrl;
};

// The kinds of identity, as stored.
namespace identity {
inline constexpr const char* kCustomId = "CustomId";
inline constexpr const char* kAndroidDevice = "AndroidDevice";
inline constexpr const char* kIosDevice = "IosDevice";
inline constexpr const char* kPlayGames = "PlayGames";
inline constexpr const char* kApple = "Apple";
}  // namespace identity

class PlayerAccounts {
  public:
    [[nodiscard]] static std::optional<Player> FindByIdentity(Transaction& tx, const std::string& kind,
                                                              const std::string& externalId);
    [[nodiscard]] static Player Get(Transaction& tx, int64_t playerId);
    [[nodiscard]] static Player Create(Transaction& tx, int64_t nowMs);
    static void AddIdentity(Transaction& tx, const std::string& kind, const std::string& externalId,
                            int64_t playerId, int64_t nowMs);
    // Moves an identity to the player, dropping the player's former identity of the same kind
    // (one game-services or Apple account per player).
    static void TakeOverIdentity(Transaction& tx, const std::string& kind, const std::string& externalId,
                                 int64_t playerId, int64_t nowMs);

    // {"PlayerId", "DisplayName", "AvatarUrl"}
    [[nodiscard]] static nlohmann::json ProfileJson(const Player& player);
};

}  // namespace server
