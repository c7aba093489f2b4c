/*
 * Stores and reads the items players own, with custom data kept as JSON text in one column. Grant
 * creates a row, List and Find read rows back together with their row id, and SetCustomData and
 * Remove act on that row id.
 */
#include "server/game/economy/ItemInstances.h"

#include <cctype>

#include "engine/crypto/SecureRandom.h"
#include "server/content/Content.h"

namespace server {

namespace {

// NULL means no custom data and differs from an empty map. Members that are not texts are dropped,
// and text that is not a JSON object gives an empty map.
std::optional<CustomData> ReadCustomData(const SqlRow& row, size_t column) {
    if (row.IsNull(column)) return std::nullopt;
    auto json = nlohmann::json::parse(row.Text(column), nullptr, false);
    CustomData data;
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            if (value.is_string()) data[key] = value.get<std::string>();
        }
    }
    return data;
}

// Columns are read by position, so both SELECT lists below must keep this order: id, item id,
// instance id, display name, custom data.
OwnedItem ReadItem(const SqlRow& row) {
    return OwnedItem{row.Int(0), row.Text(1), row.Text(2), row.Text(3), ReadCustomData(row, 4)};
}

}  // namespace

nlohmann::json OwnedItem::ToJson(const std::string& baseUrl) const {
    nlohmann::json json = {{"ItemId", itemId}, {"ItemInstanceId", instanceId}, {"DisplayName", displayName}};
    if (customData) {
        auto& data = json["CustomData"] = nlohmann::json::object();
        // The address is expanded only in the output, so the stored text keeps its placeholder and
        // follows a changed base URL.
        for (const auto& [key, value] : *customData) data[key] = Content::ExpandBaseUrl(value, baseUrl);
    }
    return json;
}

std::string ItemInstances::Grant(Transaction& tx, int64_t playerId, const std::string& itemId,
                                 const std::string& displayName, const std::optional<CustomData>& customData,
                                 int64_t nowMs) {
    std::string instanceId = engine::SecureRandom::Hex(8);
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    for (auto& c : instanceId) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SqlValue data = nullptr;
    if (customData) data = nlohmann::json(*customData).dump();
    tx.Execute(
        "INSERT INTO item_instances (instance_id, player_id, item_id, display_name, custom_data, granted_ms) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {instanceId, playerId, itemId, displayName, data, nowMs});
    return instanceId;
}

std::vector<OwnedItem> ItemInstances::List(Transaction& tx, int64_t playerId) {
    std::vector<OwnedItem> items;
    for (const auto& row : tx.Query("SELECT id, item_id, instance_id, display_name, custom_data FROM "
                                    "item_instances WHERE player_id = ? "
                                    "ORDER BY id",
                                    {playerId})) {
        items.push_back(ReadItem(row));
    }
    return items;
}

// Another player's instance id gives nullopt, exactly like an unknown one.
std::optional<OwnedItem> ItemInstances::Find(Transaction& tx, int64_t playerId,
                                             const std::string& instanceId) {
    auto row = tx.QueryOne(
        "SELECT id, item_id, instance_id, display_name, custom_data FROM item_instances "
        "WHERE player_id = ? AND instance_id = ?",
        {playerId, instanceId});
    if (!row) return std::nullopt;
    return ReadItem(*row);
}

// Replaces the whole map, so a caller changing one member must pass the others too. The row id is
// not checked against a player; it should come from Find or List.
void ItemInstances::SetCustomData(Transaction& tx, int64_t rowId, const CustomData& customData) {
    tx.Execute("UPDATE item_instances SET custom_data = ? WHERE id = ?",
               {nlohmann::json(customData).dump(), rowId});
}

void ItemInstances::Remove(Transaction& tx, int64_t rowId) {
    tx.Execute("DELETE FROM item_instances WHERE id = ?", {rowId});
}

}  // namespace server
