#pragma once
// The player's save record. It has no fields: its JSON form is "{}", and a stored value only marks
// that the player has a save. Records are compared by identity (the same object), never by content.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class PlayerInfoManager {
  public:
    [[nodiscard]] std::string ToJson() const { return nlohmann::json::object().dump(); }
    // Any JSON object gives a new record; anything else none.
    [[nodiscard]] static std::shared_ptr<PlayerInfoManager> FromJson(const std::string& rawJson) {
        const auto value = nlohmann::json::parse(rawJson, nullptr, false);
        if (!value.is_object()) return nullptr;
        return std::make_shared<PlayerInfoManager>();
    }
};

using PlayerRecord = std::shared_ptr<PlayerInfoManager>;

}  // namespace game
