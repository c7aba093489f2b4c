#pragma once
// The catalogues of items the back end grants: the default one (version "") and named versions
// ("TrofeoLeaderboard"). Seeded from assets/catalog/: default.json is the default catalogue, any
// other NAME.json the version NAME; each holds {"Items": [{"ItemId", "DisplayName", "Description",
// "CustomData"}]}.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/Store.h"

namespace server {

struct CatalogEntry {
    std::string itemId;
    std::string displayName;
    std::string description;
    std::string customData;

    [[nodiscard]] nlohmann::json ToJson() const;
};

class Catalogs {
  public:
    static constexpr const char* kTrophyVersion = "TrofeoLeaderboard";
    static constexpr const char* kPrizeItem = "Premio Trivolta";

    [[nodiscard]] static std::vector<CatalogEntry> Items(Transaction& tx, const std::string& version);
    [[nodiscard]] static std::optional<CatalogEntry> Find(Transaction& tx, const std::string& version,
                                                          const std::string& itemId);
    // Replaces a version with the records of `value` ({"Items": [...]} or an array). Throws ApiError
    // 400 for a record without a valid "ItemId" or with a repeated one.
    static size_t Set(Transaction& tx, const std::string& version, const nlohmann::json& value);
    // Every catalogue file of `catalogDir` whose version the store lacks. Answers what was added.
    static std::string Seed(Transaction& tx, const std::string& catalogDir);
    // "default" and "" both name the default catalogue.
    [[nodiscard]] static std::string VersionOfName(const std::string& name) {
        return name == "default" ? "" : name;
    }
};

}  // namespace server
