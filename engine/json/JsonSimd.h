/*
 * Decodes a parsed simdjson document by mutual recursion: ReadValue picks a branch at compile time
 * from the C++ type of the target, and for a record hands the object to ReadRecord, which calls
 * ReadValue again for each member it recognises. A false return means that the value did not fit;
 * the caller then logs it and carries on, so one bad member does not stop the rest. Text is copied
 * into the targets, so finished records do not depend on the parser.
 */
#pragma once
// The fast decoder of JSON records: simdjson's document straight into the records declared with
// JSON_RECORD, with the same lenient rules as the nlohmann reader (JsonRecord.h). Used by
// JsonHelper for large pages; include JsonHelper.h rather than this file.
#include <simdjson.h>

#include "engine/json/JsonRecord.h"

namespace engine::json::simd {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Declared ahead because ReadRecord and ReadValue call each other.
template <class T>
bool ReadValue(element e, T& out);

template <Record T>
void ReadRecord(simdjson::dom::object object, T& out) {
    // With fields a, b, c and members in that order, each lookup succeeds on its first comparison.
    // After c the hint is 3, which FindField wraps to 0.
    size_t hint = 0;
    for (auto member : object) {
        const size_t index = FindField<T>(member.key, hint);
        if (index == FieldCount<T>()) continue;
        hint = index + 1;
        WithField<T>(index, [&](const auto& field) {
            if (!ReadValue(member.value, out.*field.member))
                ReportWrongType(JsonRecordName(static_cast<const T*>(nullptr)), field.name);
        });
    }
}

template <class T>
bool ReadValue(element e, T& out) {
    const element_type type = e.type();
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        // Goes through text because the two libraries have separate document types; the
        // non-throwing parse reports failure as a discarded value.
        out = nlohmann::json::parse(simdjson::minify(e), nullptr, false);
        return !out.is_discarded();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (type != element_type::STRING) return false;
        std::string_view s;
        if (e.get(s)) return false;
        // Copies, since the view points into the parser's buffers, which the next parse
        // overwrites.
        out.assign(s.data(), s.size());
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (type != element_type::BOOL) return false;
        bool b = false;
        if (e.get(b)) return false;
        out = b;
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // simdjson reports UINT64 only for integers too large for int64_t; smaller ones, positive
        // or negative, take the INT64 path below. Both are range-checked, so 300 for a uint8_t
        // field is refused instead of wrapping to 44.
        if (type == element_type::UINT64) {
            uint64_t v = 0;
            if (e.get(v) || v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (type != element_type::INT64) return false;
        int64_t v = 0;
        if (e.get(v)) return false;
        if constexpr (std::is_signed_v<T>) {
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        } else {
            if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max()) return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double v = 0;
        if (type == element_type::DOUBLE) {
            if (e.get(v)) return false;
        } else if (type == element_type::INT64) {
            int64_t i = 0;
            if (e.get(i)) return false;
            v = static_cast<double>(i);
        } else if (type == element_type::UINT64) {
            uint64_t u = 0;
            if (e.get(u)) return false;
            v = static_cast<double>(u);
        } else {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        simdjson::dom::array array;
        if (type != element_type::ARRAY || e.get(array)) return false;
        T items;
        items.reserve(array.size());
        for (element item : array) {
            typename T::value_type value{};
            // A bad element keeps its place with an empty value, so later indexes do not shift:
            // [1,"x",3] read as integers gives 1, 0, 3.
            if (!ReadValue(item, value)) ReportWrongType("array", "element");
            items.push_back(std::move(value));
        }
        out = std::move(items);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        simdjson::dom::object object;
        if (type != element_type::OBJECT || e.get(object)) return false;
        T map;
        for (auto member : object) {
            typename T::mapped_type value{};
            // Unlike an array element, a bad map entry is left out. When a key repeats, the last
            // readable value wins.
            if (ReadValue(member.value, value))
                map.insert_or_assign(std::string(member.key), std::move(value));
            else
                ReportWrongType("map", member.key);
        }
        out = std::move(map);
        return true;
    } else {
        static_assert(Record<T>, "a JSON record field needs JSON_RECORD for its type");
        simdjson::dom::object object;
        if (type != element_type::OBJECT || e.get(object)) return false;
        out = T{};
        ReadRecord(object, out);
        return true;
    }
}

// The parser of the calling thread, reused so that its buffers are allocated once.
[[nodiscard]] simdjson::dom::parser& ThreadParser();

}  // namespace engine::json::simd
