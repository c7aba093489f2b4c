#pragma once
// Decoding and encoding of JSON records (JsonRecord.h). FromJson reads the list encoding of the
// title data: an object whose "Items" member holds the array of records. Bad input (not JSON, not
// an object, no "Items" array) gives an empty result and a logged warning, never an exception.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonRecord.h"
#if TRIVIA_HAVE_SIMDJSON
#include "engine/json/JsonSimd.h"
#endif

namespace engine {

class JsonHelper {
  public:
    // The records of the "Items" array, in array order.
    template <json::Record T>
    [[nodiscard]] static std::vector<T> FromJson(std::string_view text) {
        std::vector<T> items;
#if TRIVIA_HAVE_SIMDJSON
        simdjson::dom::element root;
        simdjson::dom::element list;
        if (json::simd::ThreadParser().parse(text.data(), text.size()).get(root) ||
            root.type() != simdjson::dom::element_type::OBJECT) {
            ReportBad("a JSON object");
            return items;
        }
        if (root["Items"].get(list) || !json::simd::ReadValue(list, items)) ReportBad("an \"Items\" array");
#else
        const auto root = nlohmann::json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            ReportBad("a JSON object");
            return items;
        }
        auto it = root.find("Items");
        if (it == root.end() || !json::ReadValue(*it, items)) ReportBad("an \"Items\" array");
#endif
        return items;
    }

    template <json::Record T>
    [[nodiscard]] static std::vector<T> FromJsonValue(const nlohmann::json& value) {
        std::vector<T> items;
        auto it = value.is_object() ? value.find("Items") : value.end();
        if (!value.is_object() || it == value.end() || !json::ReadValue(*it, items))
            ReportBad("an \"Items\" array");
        return items;
    }

    // One record from a plain JSON object; empty when the text is not a JSON object.
    template <json::Record T>
    [[nodiscard]] static std::optional<T> Decode(std::string_view text) {
        T record{};
#if TRIVIA_HAVE_SIMDJSON
        simdjson::dom::element root;
        if (json::simd::ThreadParser().parse(text.data(), text.size()).get(root) ||
            !json::simd::ReadValue(root, record)) {
            ReportBad("a JSON object");
            return std::nullopt;
        }
#else
        const auto root = nlohmann::json::parse(text, nullptr, false);
        if (root.is_discarded() || !json::ReadValue(root, record)) {
            ReportBad("a JSON object");
            return std::nullopt;
        }
#endif
        return record;
    }

    template <json::Record T>
    [[nodiscard]] static T DecodeValue(const nlohmann::json& value) {
        T record{};
        if (!json::ReadValue(value, record)) ReportBad("a JSON object");
        return record;
    }

    // {"Items":[...]}, members in declaration order.
    template <json::Record T>
    [[nodiscard]] static std::string ToJson(const std::vector<T>& items) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const T& item : items) list.push_back(Ordered(item));
        return nlohmann::ordered_json{{"Items", std::move(list)}}.dump();
    }

    template <json::Record T>
    [[nodiscard]] static std::string Encode(const T& record) {
        return Ordered(record).dump();
    }

    // The record as a JSON object with its members in declaration order.
    template <json::Record T>
    [[nodiscard]] static nlohmann::ordered_json Ordered(const T& record) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        json::ForEachField<T>([&](const auto& field) { j[field.name] = OrderedValue(record.*field.member); });
        return j;
    }

  private:
    template <class V>
    static nlohmann::ordered_json OrderedValue(const V& value) {
        if constexpr (json::Record<V>) {
            return Ordered(value);
        } else if constexpr (json::IsVector<V>::value && !std::is_same_v<V, std::vector<bool>>) {
            nlohmann::ordered_json a = nlohmann::ordered_json::array();
            for (const auto& v : value) a.push_back(OrderedValue(v));
            return a;
        } else if constexpr (std::is_same_v<V, nlohmann::json>) {
            return nlohmann::ordered_json::parse(value.dump());
        } else {
            return nlohmann::ordered_json(value);
        }
    }
    static void ReportBad(const char* expected);
};

}  // namespace engine
