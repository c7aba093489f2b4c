#pragma once
// The item instances a player owns: a catalogue item id, a random instance id, a display name and
// optional custom data (text to text), inside the caller's transaction.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/Store.h"

namespace server {

using CustomData = std::map<std::string, std::string>;

struct OwnedItem {
    int64_t rowId = 0;
    std::string itemId;
    std::string instanceId;
    std::string displayName;
    std::optional<CustomData> customData;

    // {"ItemId", "ItemInstanceId", "DisplayName"[, "CustomData"]}
    // Custom-data values have the server's placeholder address expanded to baseUrl.
    [[nodiscard]] nlohmann::json ToJson(const std::string& baseUrl) const;
};

class ItemInstances {
  public:
    // Answers the new instance id.
    static std::string Grant(Transaction& tx, int64_t playerId, const std::string& itemId,
                             const std::string& displayName, const std::optional<CustomData>& customData,
                             int64_t nowMs);
    // In the order they were granted.
    [[nodiscard]] static std::vector<OwnedItem> List(Transaction& tx, int64_t playerId);
    // Only the player's own instances.
    [[nodiscard]] static std::optional<OwnedItem> Find(Transaction& tx, int64_t playerId,
                                                       const std::string& instanceId);
    static void SetCustomData(Transaction& tx, int64_t rowId, const CustomData& customData);
    static void Remove(Transaction& tx, int64_t rowId);
};

}  // namespace server
