/*
 * Converts a column to the type the caller asks for; an index past the row's end throws
 * std::out_of_range.
 */
#include "server/store/SqlValue.h"

namespace server {

int64_t SqlRow::Int(size_t i) const {
    const auto& v = columns_.at(i);
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    // Drops the fraction: -2.9 gives -2.
    if (auto p = std::get_if<double>(&v)) return static_cast<int64_t>(*p);
    if (auto p = std::get_if<std::string>(&v)) {
        try {
            // Reads a leading number: "12abc" gives 12, while "abc" or an overflowing value throws
            // and ends as 0.
            return std::stoll(*p);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

double SqlRow::Real(size_t i) const {
    const auto& v = columns_.at(i);
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<std::string>(&v)) {
        try {
            // Takes an exponent too: "1e3" gives 1000 here but 1 from Int.
            return std::stod(*p);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string SqlRow::Text(size_t i) const {
    const auto& v = columns_.at(i);
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
    // Fixed six decimals: 0.5 becomes "0.500000".
    if (auto p = std::get_if<double>(&v)) return std::to_string(*p);
    return {};
}

}  // namespace server
