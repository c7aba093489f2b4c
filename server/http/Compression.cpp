/*
 * Chooses a content coding from the client's header and compresses a whole text in memory with
 * zlib or Brotli. The choice and the compression meet only in the `ContentCoding` value, so a
 * caller can keep compressed bytes per coding. Codec failures are thrown, never returned as
 * partial output.
 */
#include "server/http/Compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace server {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because `std::tolower` is undefined for negative values, which a
               // plain `char` may hold.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// q of one list member; 1 when absent, 0 for a malformed value (refused rather than guessed).
double Quality(std::string_view params) {
    size_t at = params.find("q=");
    if (at == std::string_view::npos) return 1.0;
    try {
        return std::stod(std::string(params.substr(at + 2)));
    } catch (...) {
        return 0.0;
    }
}
}  // namespace

ContentCoding PreferredCoding(std::string_view accept) {
    // -1 means not named, which differs from a q of 0, a refusal.
    double br = -1, gzip = -1, any = -1;
    while (!accept.empty()) {
        const size_t comma = accept.find(',');
        std::string_view item = Trim(accept.substr(0, comma));
        accept = comma == std::string_view::npos ? std::string_view{} : accept.substr(comma + 1);
        const size_t semi = item.find(';');
        const std::string_view name = Trim(item.substr(0, semi));
        const double q = semi == std::string_view::npos ? 1.0 : Quality(item.substr(semi + 1));
        if (EqualsNoCase(name, "br"))
            br = q;
        else if (EqualsNoCase(name, "gzip") || EqualsNoCase(name, "x-gzip"))
            gzip = q;
        else if (name == "*")
            any = q;
    }
    // Applied after the loop so that a named coding wins wherever the star stands. With
    // "gzip;q=0.8, *;q=0.5" brotli gets 0.5 and gzip keeps 0.8, so gzip is chosen.
    if (br < 0) br = any;
    if (gzip < 0) gzip = any;
    // A tie goes to brotli: "gzip, br" gives both 1.
    if (br > 0 && br >= gzip) return ContentCoding::Brotli;
    if (gzip > 0) return ContentCoding::Gzip;
    return ContentCoding::Identity;
}

const char* CodingName(ContentCoding coding) {
    switch (coding) {
        case ContentCoding::Gzip:
            return "gzip";
        case ContentCoding::Brotli:
            return "br";
        default:
            return "";
    }
}

std::string GzipCompress(std::string_view data, int level) {
    z_stream z{};
    // 15 + 16: a gzip wrapper rather than zlib's.
    if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start");
    // `deflateBound` gives the largest possible result, so a single `Z_FINISH` call can complete
    // the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    // zlib's input pointer may lack const, hence the cast; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Freed before the result is checked, so that the throw below does not leak zlib's state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: cannot compress");
    return out;
}

std::string BrotliCompress(std::string_view data, int quality) {
    size_t size = BrotliEncoderMaxCompressedSize(data.size());
    // The library answers 0 when the bound would overflow `size_t`; the encoder then fails if this
    // buffer is too small.
    if (size == 0) size = data.size() + 1024;
    std::string out(size, '\0');
    // Texts over 4,194,304 bytes get the larger window, so repeats farther apart can still be
    // matched.
    const int window = data.size() > (1u << 22) ? BROTLI_MAX_WINDOW_BITS : BROTLI_DEFAULT_WINDOW;
    // `size` goes in as the buffer's capacity and comes back as the number of bytes written, which
    // the resize below relies on.
    if (!BrotliEncoderCompress(quality, window, BROTLI_MODE_TEXT, data.size(),
                               reinterpret_cast<const uint8_t*>(data.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli: cannot compress");
    }
    out.resize(size);
    return out;
}

// Levels outside a codec's range are moved to its nearest limit: 11 becomes 9 for gzip but stays
// 11 for brotli, and 0 becomes 1 for gzip. Identity ignores the level and returns a copy.
std::string Compress(ContentCoding coding, std::string_view data, int level) {
    switch (coding) {
        case ContentCoding::Gzip:
            return GzipCompress(data, std::clamp(level, 1, 9));
        case ContentCoding::Brotli:
            return BrotliCompress(data, std::clamp(level, 0, 11));
        default:
            return std::string(data);
    }
}

}  // namespace server
