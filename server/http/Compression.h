#pragma once
// Content codings the front answers with, and the choice among those a client accepts.
#include <string>
#include <string_view>

namespace server {

enum class ContentCoding { Identity, Gzip, Brotli };

// The best coding that the Accept-Encoding value allows: brotli, then gzip, else identity. A coding
// listed with q=0 is refused; "*" stands for any coding not named.
[[nodiscard]] ContentCoding PreferredCoding(std::string_view acceptEncoding);
// The token for Content-Encoding ("br", "gzip"); empty for identity.
[[nodiscard]] const char* CodingName(ContentCoding coding);

// `level` 1..9 for gzip, `quality` 0..11 for brotli. Both throw std::runtime_error when the codec fails.
[[nodiscard]] std::string GzipCompress(std::string_view data, int level);
[[nodiscard]] std::string BrotliCompress(std::string_view data, int quality);
[[nodiscard]] std::string Compress(ContentCoding coding, std::string_view data, int level);

}  // namespace server
