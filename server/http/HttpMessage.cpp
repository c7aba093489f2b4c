/*
 * Turns raw request text into values a route can read. ParseQuery cuts a query at each '&' and at
 * the first '=' of an item, then passes both halves through PercentDecode, which reads its digits
 * with HexValue. The lookups answer an empty string for an absent name, so HasParam is what tells
 * an absent parameter from an empty one.
 */
#include "server/http/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {
bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The casts matter: std::tolower is undefined for a negative char, which a header byte above
    // 0x7F can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsNoCase(key, name)) return value;
    return {};
}

std::string HttpRequest::Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

bool PercentDecode(std::string_view text, bool plusIsSpace, std::string& out) {
    // On false, `out` is left holding the part decoded so far, so a caller must overwrite or drop
    // it.
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return false;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // "%2F" gives 2 * 16 + 15 = 47, the '/' character; "%00" puts a zero byte into the
            // text.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

std::multimap<std::string, std::string> ParseQuery(std::string_view query) {
    std::multimap<std::string, std::string> params;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        // Advances before the empty-item check, so the `continue` for "a=1&&b=2" cannot loop on
        // the same item.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        std::string key, value;
        // A malformed escape keeps the text as sent; the route then refuses the value it cannot read.
        if (!PercentDecode(item.substr(0, eq), true, key)) key = std::string(item.substr(0, eq));
        // Without the npos test, eq + 1 would wrap to 0 and "flag" would get its own name as its
        // value instead of an empty one.
        if (eq != std::string_view::npos && !PercentDecode(item.substr(eq + 1), true, value))
            value = std::string(item.substr(eq + 1));
        params.emplace(std::move(key), std::move(value));
    }
    return params;
}

}  // namespace server
