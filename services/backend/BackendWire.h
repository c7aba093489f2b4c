#pragma once
// The wire form of the game back-end service (docs/protocol.md) on the client side: reply bodies
// decoded into the records of BackendRecords.h, and failed replies turned into services::Error.
// Decoders throw std::runtime_error on a reply of the wrong shape; HttpGameBackend answers that
// with a BadResponse failure.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/net/HttpTransport.h"
#include "services/Error.h"
#include "services/backend/BackendRecords.h"

namespace services {

class BackendWire {
  public:
    static constexpr const char* kSessionHeader = "X-Session-Token";

    // The failure a reply stands for: a transport failure, or the server's {"error": {...}}.
    [[nodiscard]] static Error ToError(const engine::HttpResponse& response);
    [[nodiscard]] static ErrorCode CodeOf(const std::string& serverCode, int status);

    [[nodiscard]] static LoginResult Login(const nlohmann::json& reply);
    [[nodiscard]] static PlayerProfile Profile(const nlohmann::json& value);
    [[nodiscard]] static AccountInfo Account(const nlohmann::json& value);
    [[nodiscard]] static TextMap Texts(const nlohmann::json& value);
    [[nodiscard]] static engine::DateTime ServerTime(const nlohmann::json& reply);
    [[nodiscard]] static Inventory InventoryOf(const nlohmann::json& reply);
    [[nodiscard]] static std::vector<CatalogItem> Catalog(const nlohmann::json& reply);
    [[nodiscard]] static LeaderboardResult Leaderboard(const nlohmann::json& reply);
    [[nodiscard]] static std::vector<StatisticValue> Statistics(const nlohmann::json& reply);

    // The member, which must be present with the given JSON type; throws otherwise.
    [[nodiscard]] static const nlohmann::json& Member(const nlohmann::json& object, const char* name,
                                                      nlohmann::json::value_t type);
};

}  // namespace services
