/*
 * Trims a display name and refuses one that is not valid UTF-8, is empty, is too long or holds a
 * control character. The text is decoded into code points that keep their byte offsets, so white
 * space and length are judged by character while the result is cut from the original bytes.
 * Validity is checked first, because the decoder goes by the lead byte alone.
 */
#include "server/game/DisplayName.h"

#include <cstdint>
#include <vector>

#include "server/http/ApiError.h"
#include "server/http/JsonInput.h"

namespace server {

namespace {

// Code points with the offset of each, for valid UTF-8 (checked before).
struct CodePoint {
    uint32_t value;
    size_t offset;
    size_t size;
};

std::vector<CodePoint> Decode(const std::string& text) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length and each later byte adds six bits: C3 A9 gives 3, then 3
        // * 64 + 41 = 233, U+00E9.
        const size_t size = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        uint32_t value = size == 1 ? c : size == 2 ? (c & 0x1F) : size == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < size; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back({value, i, size});
        i += size;
    }
    return out;
}

bool IsSpace(uint32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

bool IsControl(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string DisplayName::Check(const std::string& name) {
    if (!Utf8Length(name)) throw ApiError::BadRequest("the display name is not valid UTF-8");
    const auto points = Decode(name);
    size_t first = 0;
    size_t last = points.size();
    while (first < last && IsSpace(points[first].value)) ++first;
    while (last > first && IsSpace(points[last - 1].value)) --last;
    if (first == last) throw ApiError::BadRequest("the display name is empty");
    if (last - first > kMaxLength)
        throw ApiError::BadRequest("the display name is longer than 25 characters");
    // Runs after trimming: a tab at either end is dropped, a tab inside is refused.
    for (size_t i = first; i < last; ++i) {
        if (IsControl(points[i].value))
            throw ApiError::BadRequest("the display name holds a control character");
    }
    const size_t begin = points[first].offset;
    const size_t end = points[last - 1].offset + points[last - 1].size;
    return name.substr(begin, end - begin);
}

}  // namespace server
