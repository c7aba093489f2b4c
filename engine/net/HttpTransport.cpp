/*
 * Builds GET, JSON and form requests, finds a response header by name and percent-encodes text.
 * PostForm hands its fields to UrlEncodeForm, which runs each name and value through UrlEncode, so
 * a '&' or '=' inside a value can't be taken for a separator. Nothing here keeps state or sends
 * anything; the finished HttpRequest goes to a transport.
 */
#include "engine/net/HttpTransport.h"

#include <cctype>

namespace engine {
namespace {
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char matter: std::tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can give.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

HttpRequest HttpRequest::Get(std::string url, HttpHeaders headers) {
    return HttpRequest{HttpMethod::Get, std::move(url), std::move(headers), {}, {}};
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json, HttpHeaders headers) {
    headers.emplace_back("Content-Type", "application/json");
    return HttpRequest{HttpMethod::Post, std::move(url), std::move(headers), std::move(json), {}};
}

HttpRequest HttpRequest::PostForm(std::string url,
                                  const std::vector<std::pair<std::string, std::string>>& fields,
                                  HttpHeaders headers) {
    headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return HttpRequest{HttpMethod::Post, std::move(url), std::move(headers), UrlEncodeForm(fields), {}};
}

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameName(key, name)) return value;
    return {};
}

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // High four bits first, then the low four: '/' is 0x2F and becomes "%2F". A multi-byte
            // UTF-8 character gives one such triple per byte.
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::string UrlEncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // After the first field out holds at least "=", so even an empty name and value are
        // followed by a separator.
        if (!out.empty()) out.push_back('&');
        out += UrlEncode(name);
        out.push_back('=');
        out += UrlEncode(value);
    }
    return out;
}

}  // namespace engine
