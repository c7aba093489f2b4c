/*
 * Scans the text once from left to right and turns it into runs of equal attributes. Plain bytes
 * gather in a pending buffer; a recognised tag first flushes that buffer as a run and then changes
 * the open colours, links or bold depth. Whatever is not recognised goes into the buffer as
 * ordinary text. Strip joins the runs of the same scan, so its output holds exactly the characters
 * that Parse keeps.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace engine {
namespace {
struct NamedColor {
    const char* name;
    uint32_t rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes one pair of matching quotes, so "red" and 'red' both give red; a lone or mismatched
// quote stays. The result points into the caller's characters.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The innermost open colour and link are at the back of their vectors, so closing a tag brings the
// outer one back. Bold has no value to restore and needs only a depth.
struct State {
    std::vector<Color> colors;
    int bold = 0;
    std::vector<std::string> links;
};

// Applies a tag's effect; false when it is not a tag this parser knows (then it stays text).
bool ApplyTag(std::string_view tag, State& s) {
    if (tag == "b") {
        ++s.bold;
        return true;
    }
    if (tag == "/b") {
        // A stray closing tag is consumed without effect; a negative depth would cancel a later
        // <b>.
        if (s.bold > 0) --s.bold;
        return true;
    }
    if (tag == "/color") {
        if (!s.colors.empty()) s.colors.pop_back();
        return true;
    }
    if (tag == "/link") {
        if (!s.links.empty()) s.links.pop_back();
        return true;
    }
    if (tag.starts_with("color=")) {
        auto c = RichText::ParseColor(Unquote(tag.substr(6)));
        if (!c) return false;
        s.colors.push_back(*c);
        return true;
    }
    if (tag.starts_with("link=")) {
        s.links.emplace_back(Unquote(tag.substr(5)));
        return true;
    }
    return false;
}
}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view v) {
    if (v.empty()) return std::nullopt;
    if (v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        // Alpha starts opaque and only the eight-digit form overwrites it: #FF8000 gives 255, 128,
        // 0, 255.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < v.size(); i += 2) {
            const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    // The table's names are lower case, so the input is lowered to match in any case.
    std::string lower;
    for (char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNamedColors)
        if (lower == n.name) return Color::FromHex(n.rgb);
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text) {
    std::vector<TextRun> runs;
    State s;
    std::string pending;
    // Uses the attributes in s, so it must run before s changes. Text whose attributes equal the
    // last run's is appended to it: a<b></b>b gives one run, "ab".
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run;
        run.text = std::move(pending);
        pending.clear();
        if (!s.colors.empty()) run.color = s.colors.back();
        run.bold = s.bold > 0;
        if (!s.links.empty()) run.link = s.links.back();
        if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold &&
            runs.back().link == run.link)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                // The tag is tried on a copy because flush still needs the old state once the tag
                // is accepted.
                State trial = s;
                if (ApplyTag(tag, trial)) {
                    flush();  // with the attributes in force before the tag
                    s = std::move(trial);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is taken, so a tag right behind a stray '<' is still found: a<<b>c
        // gives "a<" and a bold "c".
        pending += text[i++];
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const TextRun& r : Parse(text)) out += r.text;
    return out;
}

}  // namespace engine
