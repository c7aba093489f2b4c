/*
 * Stores the item lists of catalogue versions in the table catalog_items, and reads, replaces and
 * seeds them. A list enters through Set, which checks it whole before it touches a row; Seed feeds
 * the files of a folder through the same path. Items and Find read the rows back as entries.
 * Everything runs in the caller's transaction and nothing here commits, so the caller decides
 * whether a change stays.
 */
#include "server/game/economy/Catalogs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

constexpr size_t kMaxItemId = 64;
constexpr size_t kMaxText = 10000;

// Columns are read by position, so both SELECTs below must list them in this order.
CatalogEntry ReadEntry(const SqlRow& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Text(3)};
}

}  // namespace

nlohmann::json CatalogEntry::ToJson() const {
    return {{"ItemId", itemId},
            {"DisplayName", displayName},
            {"Description", description},
            {"CustomData", customData}};
}

// Items come in the order of the list last given to Set; a version without rows gives an empty
// list, not an error.
std::vector<CatalogEntry> Catalogs::Items(Transaction& tx, const std::string& version) {
    std::vector<CatalogEntry> items;
    for (const auto& row : tx.Query("SELECT item_id, display_name, description, custom_data FROM "
                                    "catalog_items WHERE version = ? ORDER BY ordinal",
                                    {version})) {
        items.push_back(ReadEntry(row));
    }
    return items;
}

std::optional<CatalogEntry> Catalogs::Find(Transaction& tx, const std::string& version,
                                           const std::string& itemId) {
    auto row = tx.QueryOne(
        "SELECT item_id, display_name, description, custom_data FROM catalog_items WHERE version = ? AND "
        "item_id = ?",
        {version, itemId});
    if (!row) return std::nullopt;
    return ReadEntry(*row);
}

// Answers the number of items stored. An empty array is accepted: it clears the version and
// answers 0.
size_t Catalogs::Set(Transaction& tx, const std::string& version, const nlohmann::json& value) {
    const nlohmann::json* records = &value;
    if (value.is_object() && value.contains("Items")) records = &value["Items"];
    if (!records->is_array())
        throw ApiError::BadRequest("a catalogue is {\"Items\": [...]} or an array of items");
    // Records are collected first, so a bad one throws while the old rows are still in place.
    std::vector<CatalogEntry> entries;
    std::set<std::string> seen;
    for (const auto& record : *records) {
        JsonInput in(record, "catalogue item");
        CatalogEntry entry{in.String("ItemId", kMaxItemId, 1),
                           in.OptionalString("DisplayName", kMaxText).value_or(""),
                           in.OptionalString("Description", kMaxText).value_or(""),
                           in.OptionalString("CustomData", kMaxText).value_or("")};
        if (!seen.insert(entry.itemId).second)
            throw ApiError::BadRequest("item \"" + entry.itemId + "\" is listed twice");
        entries.push_back(std::move(entry));
    }
    // Clearing the version first drops items the new list lacks and lets kept ids be inserted
    // again.
    tx.Execute("DELETE FROM catalog_items WHERE version = ?", {version});
    int64_t ordinal = 0;
    for (const auto& e : entries) {
        tx.Execute(
            "INSERT INTO catalog_items (version, item_id, ordinal, display_name, description, custom_data) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {version, e.itemId, ordinal++, e.displayName, e.description, e.customData});
    }
    return entries.size();
}

std::string Catalogs::Seed(Transaction& tx, const std::string& catalogDir) {
    namespace fs = std::filesystem;
    std::string added;
    std::error_code error;
    if (!fs::is_directory(catalogDir, error)) return "no catalogue folder";
    std::vector<fs::path> files;
    for (const auto& file : fs::directory_iterator(catalogDir, error)) {
        if (file.path().extension() == ".json") files.push_back(file.path());
    }
    // A directory is walked in no fixed order; sorting makes the seeding order and the answer
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string version = VersionOfName(path.stem().string());
        // One row is enough to count a version as present, so a list replaced with set-catalog is
        // not overwritten by its file.
        if (tx.QueryOne("SELECT 1 FROM catalog_items WHERE version = ? LIMIT 1", {version})) continue;
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        // With exceptions off, bad JSON comes back as a discarded value, and the error can name
        // the file.
        auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (json.is_discarded()) throw std::runtime_error("catalogue file " + path.string() + " is not JSON");
        const size_t count = Set(tx, version, json);
        added += (added.empty() ? "" : ", ") + std::to_string(count) + " items in catalogue \"" +
                 (version.empty() ? "default" : version) + "\"";
    }
    return added.empty() ? "catalogues already seeded" : "seeded " + added;
}

}  // namespace server
