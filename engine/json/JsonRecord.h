#pragma once
// Plain records whose field names are their JSON member names. Declare the fields once, after the
// struct and in its namespace:
//     struct Terms { std::string Terminos; };
//     JSON_RECORD(Terms, Terminos)
// Decoding is lenient, because the data comes from outside: a missing member leaves the field at
// its empty value, an unknown member is ignored, a JSON integer fills a floating field, and a
// member of any other wrong type is treated as missing and logged. Nothing throws.
// Field types: std::string, bool, integers, floating numbers, nlohmann::json, std::vector of any
// of these or of records, std::map<std::string, T>, and other records.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json {

template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};
struct FieldsEnd {};

template <class T>
concept Record = requires(const T* p) {
    JsonFields(p);
    JsonRecordName(p);
};

// The declared fields of a record type, built once.
template <Record T>
const auto& FieldsOf() {
    static const auto fields = JsonFields(static_cast<const T*>(nullptr));
    return fields;
}

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

// Logs that a member had the wrong type (once per call, with the member's name).
void ReportWrongType(std::string_view record, std::string_view member);

template <class F, class C, class M>
void Visit(F& fn, const Field<C, M>& f) {
    fn(f);
}
template <class F>
void Visit(F&, const FieldsEnd&) {}

// Calls fn(field) for each declared field of the record type, in declaration order.
template <Record T, class F>
void ForEachField(F&& fn) {
    std::apply([&](const auto&... f) { (Visit(fn, f), ...); }, FieldsOf<T>());
}

template <Record T>
constexpr size_t FieldCount() {
    return std::tuple_size_v<std::decay_t<decltype(JsonFields(static_cast<const T*>(nullptr)))>> - 1;
}

// The member names, in declaration order, as views (lengths computed once).
template <Record T>
const std::array<std::string_view, FieldCount<T>()>& FieldNames() {
    static const auto names = [] {
        std::array<std::string_view, FieldCount<T>()> out{};
        size_t i = 0;
        ForEachField<T>([&](const auto& field) { out[i++] = field.name; });
        return out;
    }();
    return names;
}

// The index of the field named `key`, or FieldCount<T>() when none is. Members usually arrive in
// declaration order, so the search starts after the previous match (`hint`).
template <Record T>
size_t FindField(std::string_view key, size_t hint) {
    const auto& names = FieldNames<T>();
    constexpr size_t n = FieldCount<T>();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (hint + k) % n;
        if (names[i] == key) return i;
    }
    return n;
}

// Calls fn(field) for the field at `index`.
template <Record T, class F>
void WithField(size_t index, F&& fn) {
    const auto& fields = FieldsOf<T>();
    [&]<size_t... Is>(std::index_sequence<Is...>) {
        (void)((index == Is ? (fn(std::get<Is>(fields)), true) : false) || ...);
    }
    (std::make_index_sequence<FieldCount<T>()>{});
}

template <class T>
bool ReadValue(const nlohmann::json& j, T& out);

template <Record T>
void ReadRecord(const nlohmann::json& j, T& out);

template <class T>
bool ReadValue(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (!j.is_number_integer()) return false;
        const auto v = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        } else {
            if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max()) return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        out = j.get<T>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T items;
        items.reserve(j.size());
        for (const auto& element : j) {
            typename T::value_type item{};
            if (!ReadValue(element, item)) ReportWrongType("array", "element");
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) return false;
        T map;
        for (const auto& [key, value] : j.items()) {
            typename T::mapped_type item{};
            if (ReadValue(value, item))
                map.emplace(key, std::move(item));
            else
                ReportWrongType("map", key);
        }
        out = std::move(map);
        return true;
    } else {
        static_assert(Record<T>, "a JSON record field needs JSON_RECORD for its type");
        if (!j.is_object()) return false;
        out = T{};
        ReadRecord(j, out);
        return true;
    }
}

template <Record T>
void ReadRecord(const nlohmann::json& j, T& out) {
    if (!j.is_object()) return;
    ForEachField<T>([&](const auto& field) {
        auto it = j.find(field.name);
        if (it == j.end()) return;
        if (!ReadValue(*it, out.*field.member))
            ReportWrongType(JsonRecordName(static_cast<const T*>(nullptr)), field.name);
    });
}

template <Record T>
void WriteRecord(nlohmann::json& j, const T& in) {
    j = nlohmann::json::object();
    ForEachField<T>([&](const auto& field) { j[field.name] = in.*field.member; });
}

}  // namespace engine::json

#define TRIVIA_JSON_FIELD_(f) ::engine::json::Field<Self, decltype(Self::f)>{#f, &Self::f},

// Declares the JSON members of a record (field names, in declaration order) and its nlohmann
// conversions. Use in the record's namespace, after its definition.
#define JSON_RECORD(Type, ...)                                                                \
    [[maybe_unused]] inline constexpr const char* JsonRecordName(const Type*) {               \
        return #Type;                                                                         \
    }                                                                                         \
    [[maybe_unused]] inline auto JsonFields(const Type*) {                                    \
        using Self = Type;                                                                    \
        return std::make_tuple(                                                               \
            NLOHMANN_JSON_PASTE(TRIVIA_JSON_FIELD_, __VA_ARGS__)::engine::json::FieldsEnd{}); \
    }                                                                                         \
    [[maybe_unused]] inline void from_json(const nlohmann::json& j, Type& v) {                \
        ::engine::json::ReadRecord(j, v);                                                     \
    }                                                                                         \
    [[maybe_unused]] inline void to_json(nlohmann::json& j, const Type& v) {                  \
        ::engine::json::WriteRecord(j, v);                                                    \
    }
