#pragma once
// Values that the game back-end service hands to the client. Field names follow the wire form of
// docs/protocol.md.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace services {

using TextMap = std::map<std::string, std::string>;

struct PlayerProfile {
    std::string PlayerId;
    std::string DisplayName;
    std::string AvatarUrl;
};

struct LoginResult {
    std::string PlayerId;
    bool NewlyCreated = false;
    std::optional<PlayerProfile> Profile;  // present when the sign-in asked for it
};

// Title-scoped account information: a new player has an empty display name.
struct AccountInfo {
    std::string PlayerId;
    std::string TitleDisplayName;
    std::string TitleAvatarUrl;
};

struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
    std::string DisplayName;
    std::optional<TextMap> CustomData;  // absent when the item carries none
};

struct Inventory {
    std::vector<ItemInstance> Inventory;
    std::map<std::string, int> VirtualCurrency;  // "TK", "MO", "MP", "MB"
};

struct CatalogItem {
    std::string ItemId;
    std::string DisplayName;
    std::string Description;
    std::string CustomData;  // free text, usually JSON
};

struct LeaderboardEntry {
    int Position = 0;  // 0 for the first place
    int StatValue = 0;
    std::string PlayerId;
    std::string DisplayName;
    std::string AvatarUrl;
};

struct LeaderboardResult {
    std::vector<LeaderboardEntry> Leaderboard;
    int Version = 0;  // the statistic version (season) the entries were read from
};

struct StatisticValue {
    std::string StatisticName;
    int Value = 0;
    int Version = 0;
};

}  // namespace services
