/*
 * Turns JSON reply bodies into typed records and failed HTTP responses into Error values. Member
 * and Array insist that a member exists with the right type, while Text and Int read a missing or
 * null one as empty or zero. A decoder reports a shape it cannot read by throwing
 * std::runtime_error, so its caller gets a whole record or none. ToError tolerates a malformed
 * body instead and falls back to the status and the transport's text.
 */
#include "services/backend/BackendWire.h"

#include <stdexcept>

namespace services {

namespace {

using Type = nlohmann::json::value_t;

// A missing member and an explicit null both read as empty text; a member of another type, such as
// 5, throws.
std::string Text(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("member \"") + name + "\" is not text");
    return it->get<std::string>();
}

int Int(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return 0;
    if (!it->is_number()) throw std::runtime_error(std::string("member \"") + name + "\" is not a number");
    // Going through double accepts whole and fractional JSON numbers alike: 12.0 becomes 12, and
    // 7.9 is cut toward zero to 7.
    return static_cast<int>(it->get<double>());
}

// A missing list is an error, not an empty one. The result refers into `reply`, which must outlive
// it.
const nlohmann::json& Array(const nlohmann::json& reply, const char* name) {
    return BackendWire::Member(reply, name, Type::array);
}

}  // namespace

const nlohmann::json& BackendWire::Member(const nlohmann::json& object, const char* name,
                                          nlohmann::json::value_t type) {
    if (!object.is_object()) throw std::runtime_error("the reply is not a JSON object");
    auto it = object.find(name);
    // The parser stores a non-negative whole number as number_unsigned, so an exact type
    // comparison would reject 1000 when number_integer is asked for; is_number_integer accepts
    // both.
    const bool ok =
        it != object.end() && (type == Type::number_integer ? it->is_number_integer() : it->type() == type);
    if (!ok) throw std::runtime_error(std::string("the reply lacks \"") + name + "\"");
    return *it;
}

ErrorCode BackendWire::CodeOf(const std::string& serverCode, int status) {
    struct Known {
        const char* code;
        ErrorCode value;
    };
    // Matching is exact, including case, and wins over the status. A server code without a row is
    // classified by status alone: 503 gives ServerError, 404 gives HttpStatus.
    static constexpr Known kCodes[] = {
        {"InvalidArgument", ErrorCode::InvalidArgument},
        {"InvalidJson", ErrorCode::InvalidArgument},
        {"PayloadTooLarge", ErrorCode::InvalidArgument},
        {"Unauthorized", ErrorCode::NotSignedIn},
        {"InvalidCredential", ErrorCode::InvalidCredential},
        {"AccountNotFound", ErrorCode::AccountNotFound},
        {"LinkedToOtherAccount", ErrorCode::LinkedToOtherAccount},
        {"NotEnoughCurrency", ErrorCode::NotEnoughCurrency},
        {"UnknownFunction", ErrorCode::UnknownFunction},
    };
    for (const auto& known : kCodes) {
        if (serverCode == known.code) return known.value;
    }
    return status >= 500 ? ErrorCode::ServerError : ErrorCode::HttpStatus;
}

Error BackendWire::ToError(const engine::HttpResponse& response) {
    Error error;
    if (response.result == engine::HttpResult::ConnectionError) {
        switch (response.failure) {
            case engine::HttpFailure::TimedOut:
                error.code = ErrorCode::TimedOut;
                break;
            case engine::HttpFailure::ConnectionReset:
                error.code = ErrorCode::ConnectionReset;
                break;
            default:
                error.code = ErrorCode::ConnectionFailed;
                break;
        }
        error.message = response.error;
        return error;
    }
    error.httpStatus = response.status;
    std::string serverCode;
    // With exceptions turned off, an unparsable body gives a discarded value, which is not an
    // object. An HTML page sent with 502 thus ends as ServerError with the transport's text.
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const auto& e = body["error"];
        // Members of the wrong type are skipped, not thrown on, because HttpGameBackend::Call runs
        // this outside its try block.
        if (e.contains("code") && e["code"].is_string()) serverCode = e["code"].get<std::string>();
        if (e.contains("message") && e["message"].is_string())
            error.message = e["message"].get<std::string>();
    }
    if (error.message.empty()) error.message = response.error;
    error.code = CodeOf(serverCode, response.status);
    return error;
}

PlayerProfile BackendWire::Profile(const nlohmann::json& value) {
    // find on a non-object finds nothing, so without this test a plain number would decode into a
    // profile of empty fields.
    if (!value.is_object()) throw std::runtime_error("a profile is not an object");
    return {Text(value, "PlayerId"), Text(value, "DisplayName"), Text(value, "AvatarUrl")};
}

LoginResult BackendWire::Login(const nlohmann::json& reply) {
    LoginResult result;
    // The id and the token are both required. The token is only checked here;
    // HttpGameBackend::SignIn reads it from the same reply afterwards.
    result.PlayerId = Member(reply, "playerId", Type::string).get<std::string>();
    (void)Member(reply, "sessionToken", Type::string);
    auto created = reply.find("newlyCreated");
    result.NewlyCreated = created != reply.end() && created->is_boolean() && created->get<bool>();
    auto profile = reply.find("profile");
    if (profile != reply.end() && profile->is_object()) result.Profile = Profile(*profile);
    return result;
}

AccountInfo BackendWire::Account(const nlohmann::json& value) {
    if (!value.is_object()) throw std::runtime_error("account information is not an object");
    return {Text(value, "PlayerId"), Text(value, "TitleDisplayName"), Text(value, "TitleAvatarUrl")};
}

TextMap BackendWire::Texts(const nlohmann::json& value) {
    if (!value.is_object()) throw std::runtime_error("a dictionary is not an object");
    TextMap out;
    for (const auto& [key, text] : value.items()) {
        // Stricter than Text: a null value throws too, and one bad value fails the whole
        // dictionary.
        if (!text.is_string()) throw std::runtime_error("dictionary value \"" + key + "\" is not text");
        out.emplace(key, text.get<std::string>());
    }
    return out;
}

engine::DateTime BackendWire::ServerTime(const nlohmann::json& reply) {
    const auto& millis = Member(reply, "unixMillis", Type::number_integer);
    // Read as 64 bits, since a value like 1700000000000 does not fit in 32.
    return engine::DateTime::FromUnixMilliseconds(millis.get<int64_t>());
}

Inventory BackendWire::InventoryOf(const nlohmann::json& reply) {
    Inventory inventory;
    for (const auto& item : Array(reply, "Inventory")) {
        ItemInstance instance{
            Text(item, "ItemId"), Text(item, "ItemInstanceId"), Text(item, "DisplayName"), {}};
        auto custom = item.find("CustomData");
        // Custom data that is absent or not an object leaves the field empty, but an object
        // holding a non-text value fails the whole inventory.
        if (custom != item.end() && custom->is_object()) instance.CustomData = Texts(*custom);
        inventory.Inventory.push_back(std::move(instance));
    }
    auto currencies = reply.find("VirtualCurrency");
    if (currencies != reply.end() && currencies->is_object()) {
        for (const auto& [code, amount] : currencies->items()) {
            // A null balance throws here, whereas Int would read it as 0. A currency the server
            // leaves out gets no entry.
            if (!amount.is_number()) throw std::runtime_error("balance \"" + code + "\" is not a number");
            inventory.VirtualCurrency[code] = static_cast<int>(amount.get<double>());
        }
    }
    return inventory;
}

std::vector<CatalogItem> BackendWire::Catalog(const nlohmann::json& reply) {
    std::vector<CatalogItem> items;
    for (const auto& item : Array(reply, "Catalog")) {
        // CustomData is plain text here, unlike the object in an inventory item.
        items.push_back({Text(item, "ItemId"), Text(item, "DisplayName"), Text(item, "Description"),
                         Text(item, "CustomData")});
    }
    return items;
}

LeaderboardResult BackendWire::Leaderboard(const nlohmann::json& reply) {
    LeaderboardResult result;
    for (const auto& entry : Array(reply, "Leaderboard")) {
        result.Leaderboard.push_back({Int(entry, "Position"), Int(entry, "StatValue"),
                                      Text(entry, "PlayerId"), Text(entry, "DisplayName"),
                                      Text(entry, "AvatarUrl")});
    }
    result.Version = Int(reply, "Version");
    return result;
}

std::vector<StatisticValue> BackendWire::Statistics(const nlohmann::json& reply) {
    std::vector<StatisticValue> values;
    for (const auto& s : Array(reply, "Statistics")) {
        // A missing Value or Version reads as 0; an empty list is a valid reply.
        values.push_back({Text(s, "StatisticName"), Int(s, "Value"), Int(s, "Version")});
    }
    return values;
}

}  // namespace services
