#pragma once
// Values bound to and read from SQL statements, and one result row.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;
using SqlParams = std::vector<SqlValue>;

class SqlRow {
  public:
    explicit SqlRow(std::vector<SqlValue> columns) : columns_(std::move(columns)) {}

    [[nodiscard]] size_t size() const { return columns_.size(); }
    [[nodiscard]] bool IsNull(size_t i) const {
        return std::holds_alternative<std::nullptr_t>(columns_.at(i));
    }
    // Conversions are lenient the way SQLite's are: NULL reads as 0 or empty text.
    [[nodiscard]] int64_t Int(size_t i) const;
    [[nodiscard]] double Real(size_t i) const;
    [[nodiscard]] std::string Text(size_t i) const;
    // The text of a text column without a copy; empty for any other value.
    [[nodiscard]] std::string_view TextView(size_t i) const {
        const auto* text = std::get_if<std::string>(&columns_.at(i));
        return text ? std::string_view(*text) : std::string_view();
    }
    // For a store that reuses one row while streaming a result.
    void Set(size_t i, SqlValue value) { columns_.at(i) = std::move(value); }

  private:
    std::vector<SqlValue> columns_;
};

}  // namespace server
