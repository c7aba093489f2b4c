#pragma once
// Checked reading of request members: every getter throws ApiError 400 naming the member when it is
// missing (where required), of the wrong type, or out of bounds. Text lengths count code points of
// valid UTF-8; invalid UTF-8 is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

class JsonInput {
  public:
    // `value` must be an object; throws ApiError 400 otherwise. `value` must outlive the reader.
    explicit JsonInput(const nlohmann::json& value, std::string_view what = "body");

    [[nodiscard]] bool Has(std::string_view name) const;
    [[nodiscard]] std::string String(std::string_view name, size_t maxLength, size_t minLength = 0) const;
    [[nodiscard]] std::optional<std::string> OptionalString(std::string_view name, size_t maxLength) const;
    [[nodiscard]] bool Bool(std::string_view name, bool fallback) const;
    [[nodiscard]] int64_t Int(std::string_view name, int64_t min, int64_t max) const;
    [[nodiscard]] std::optional<int64_t> OptionalInt(std::string_view name, int64_t min, int64_t max) const;
    [[nodiscard]] double Number(std::string_view name, double min, double max) const;
    // A member that must be an object (returned as is) or, when optional, absent or null.
    [[nodiscard]] const nlohmann::json& Object(std::string_view name) const;
    [[nodiscard]] const nlohmann::json* OptionalObject(std::string_view name) const;
    [[nodiscard]] const nlohmann::json& Array(std::string_view name, size_t maxSize) const;

    [[nodiscard]] const nlohmann::json& json() const { return value_; }

  private:
    [[nodiscard]] const nlohmann::json* Find(std::string_view name) const;
    const nlohmann::json& value_;
    std::string what_;
};

// Number of code points, or nullopt when the text is not valid UTF-8.
[[nodiscard]] std::optional<size_t> Utf8Length(std::string_view text);

}  // namespace server
