/*
 * Reads typed members out of a JSON object and throws ApiError with the member's name when one is
 * missing, has the wrong type or is out of range. The readers start from Find, which treats a null
 * member as absent; the optional forms then answer nothing and the required forms throw. Text is
 * measured in code points by Utf8Length, which also rejects malformed UTF-8. Thrown errors are
 * meant to leave the route and be turned into an answer by the router.
 */
#include "server/http/JsonInput.h"

#include <cmath>

#include "server/http/ApiError.h"

namespace server {

namespace {
const nlohmann::json kNull = nullptr;
}

// Counts code points, not bytes, and answers nullopt for malformed text. The lead byte gives the
// number of continuation bytes, each of which adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9,
// one character from two bytes.
std::optional<size_t> Utf8Length(std::string_view text) {
    size_t count = 0;
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char c = byte(i);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return std::nullopt;
        }
        // i + extra is the index of the sequence's last byte, so this refuses text cut off in the
        // middle of a character before the loop reads past its end.
        if (i + extra >= text.size()) return std::nullopt;
        for (size_t k = 1; k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, values past the Unicode range and surrogates. C0 80, for
        // instance, decodes to 0, below the 0x80 that a two-byte form must reach, so one character
        // cannot be spelled in two ways.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        i += extra + 1;
        ++count;
    }
    return count;
}

JsonInput::JsonInput(const nlohmann::json& value, std::string_view what) : value_(value), what_(what) {
    // Later lookups rely on this check: the readers assume an object and do not test it again.
    if (!value_.is_object()) throw ApiError::BadRequest(what_ + " must be a JSON object");
}

const nlohmann::json* JsonInput::Find(std::string_view name) const {
    auto it = value_.find(name);
    // {"a": null} reads the same as {}, so a client may send null for an optional member. The
    // pointer refers into value_ and is good only while that value lives.
    if (it == value_.end() || it->is_null()) return nullptr;
    return &*it;
}

bool JsonInput::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

std::string JsonInput::String(std::string_view name, size_t maxLength, size_t minLength) const {
    auto value = OptionalString(name, maxLength);
    if (!value) throw ApiError::BadRequest("missing member \"" + std::string(name) + "\"");
    // The dereference holds because OptionalString has already refused text for which Utf8Length
    // has no answer. An empty string counts as present and fails only if minLength is above 0.
    if (*Utf8Length(*value) < minLength) {
        throw ApiError::BadRequest("member \"" + std::string(name) + "\" is too short");
    }
    return *value;
}

std::optional<std::string> JsonInput::OptionalString(std::string_view name, size_t maxLength) const {
    const auto* v = Find(name);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be text");
    const auto& s = v->get_ref<const std::string&>();
    const auto length = Utf8Length(s);
    if (!length) throw ApiError::BadRequest("member \"" + std::string(name) + "\" is not valid UTF-8");
    // The limit is in characters, so the text may take up to four times as many bytes.
    if (*length > maxLength) throw ApiError::BadRequest("member \"" + std::string(name) + "\" is too long");
    return s;
}

bool JsonInput::Bool(std::string_view name, bool fallback) const {
    const auto* v = Find(name);
    // Only an absent or null member takes the fallback; 0, 1 or "true" is refused rather than
    // converted.
    if (!v) return fallback;
    if (!v->is_boolean())
        throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be true or false");
    return v->get<bool>();
}

std::optional<int64_t> JsonInput::OptionalInt(std::string_view name, int64_t min, int64_t max) const {
    const auto* v = Find(name);
    if (!v) return std::nullopt;
    int64_t n;
    if (v->is_number_integer()) {
        // is_number_integer also holds for unsigned values, and one above INT64_MAX would turn
        // negative in the conversion below and could then pass the range check.
        if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            throw ApiError::BadRequest("member \"" + std::string(name) + "\" is out of range");
        }
        n = v->get<int64_t>();
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // Accepts whole numbers written as floats, so 5.0 reads as 5 while 5.5 is refused. The
        // 9.0e15 bound stays below 2^53, up to which a double holds every integer exactly, and
        // keeps the cast within int64_t.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) {
            throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be an integer");
        }
        n = static_cast<int64_t>(d);
    } else {
        throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be an integer");
    }
    // Both bounds are inclusive and apply to either spelling of the number.
    if (n < min || n > max)
        throw ApiError::BadRequest("member \"" + std::string(name) + "\" is out of range");
    return n;
}

int64_t JsonInput::Int(std::string_view name, int64_t min, int64_t max) const {
    auto n = OptionalInt(name, min, max);
    if (!n) throw ApiError::BadRequest("missing member \"" + std::string(name) + "\"");
    return *n;
}

double JsonInput::Number(std::string_view name, double min, double max) const {
    const auto* v = Find(name);
    if (!v) throw ApiError::BadRequest("missing member \"" + std::string(name) + "\"");
    if (!v->is_number()) throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be a number");
    const double d = v->get<double>();
    // The finite test is needed beside the range: NaN compares false with both bounds and would
    // pass them.
    if (!std::isfinite(d) || d < min || d > max) {
        throw ApiError::BadRequest("member \"" + std::string(name) + "\" is out of range");
    }
    return d;
}

const nlohmann::json* JsonInput::OptionalObject(std::string_view name) const {
    const auto* v = Find(name);
    if (!v) return nullptr;
    if (!v->is_object()) throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be an object");
    // Points into the parsed value, without a copy, so it must not outlive it; Object and Array
    // hand out references on the same terms.
    return v;
}

const nlohmann::json& JsonInput::Object(std::string_view name) const {
    const auto* v = OptionalObject(name);
    if (!v) throw ApiError::BadRequest("missing member \"" + std::string(name) + "\"");
    return *v;
}

const nlohmann::json& JsonInput::Array(std::string_view name, size_t maxSize) const {
    const auto* v = Find(name);
    if (!v) throw ApiError::BadRequest("missing member \"" + std::string(name) + "\"");
    if (!v->is_array()) throw ApiError::BadRequest("member \"" + std::string(name) + "\" must be an array");
    // Limits only the number of entries, and exactly maxSize is allowed; the type of each entry is
    // left for the caller to check.
    if (v->size() > maxSize)
        throw ApiError::BadRequest("member \"" + std::string(name) + "\" has too many entries");
    return *v;
}

}  // namespace server
