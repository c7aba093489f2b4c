/*
 * Turns UTF-8 text into placed lines, glyphs and link rectangles. Layout splits the text into
 * runs, decodes them into one flat array of characters that carry their own attributes, breaks
 * that array into line ranges and then places each line. BreakLines runs twice: without wrapping
 * to measure the preferred width, then with the real settings. Line ranges and character origins
 * use indices into the flat array, where tags and carriage returns have no place. Positions have y
 * up from the rectangle's bottom-left corner.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Font.h"

namespace engine {
namespace {

struct Char {
    char32_t cp;
    float advance;
    Color color;
    bool bold;
    int link;  // -1 outside links
};

struct LineRange {
    int start, end;  // [start, end) into the characters, the ending break or wrap space included
};

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

// Breaks greedily, in one pass. The ranges follow each other without gaps and cover all
// characters, so each character later gets an origin. There is at least one range: empty text
// gives {0, 0}, and text ending in a line break gets an empty last line.
std::vector<LineRange> BreakLines(const std::vector<Char>& chars, const Font& font,
                                  const TextLayoutSettings& s, float width) {
    std::vector<LineRange> lines;
    int start = 0, lastSpace = -1;
    float x = 0;
    const int n = static_cast<int>(chars.size());
    for (int i = 0; i < n; ++i) {
        const Char& ch = chars[static_cast<size_t>(i)];
        if (ch.cp == '\n') {
            lines.push_back({start, i + 1});
            start = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        float adv = ch.advance;
        if (i > start) adv += font.Kerning(chars[static_cast<size_t>(i - 1)].cp, ch.cp, s.fontSize, ch.bold);
        // Blanks do not cause a wrap and may hang past the edge. Requiring i > start leaves at
        // least one character on a line, even one wider than the line. The small tolerance keeps
        // rounding from wrapping text that fits exactly.
        if (s.wrap && i > start && !IsSpace(ch.cp) && x + adv > width + 0.01f) {
            // With characters 10 wide, no kerning and a width of 50, "ab cdef" overflows at e: the
            // first line is "ab " and c starts the next.
            if (lastSpace >= start) {
                lines.push_back({start, lastSpace + 1});
                start = lastSpace + 1;
            } else {
                // A word too long for a line of its own is cut before the character that did not
                // fit.
                lines.push_back({start, i});
                start = i;
            }
            lastSpace = -1;
            x = 0;
            // Characters between the new start and i were already passed, so their advances are
            // counted again for the new line: 20 for "cd" in the example.
            for (int j = start; j < i; ++j) x += chars[static_cast<size_t>(j)].advance;
            adv = ch.advance;
        }
        if (IsSpace(ch.cp)) lastSpace = i;
        x += adv;
    }
    lines.push_back({start, n});
    return lines;
}

}  // namespace

// Does not fail on bad input: malformed bytes become U+FFFD and decoding goes on. The lead byte's
// high bits give the sequence length, and its remaining bits start the code point.
std::u32string TextLayout::Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b >> 4) == 0xE) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b >> 3) == 0x1E) {
            len = 4;
            cp = b & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one replacement character for all its
        // remaining bytes.
        if (i + len > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 0x2) ok = false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so C3 41 gives U+FFFD and then 'A'.
        i += ok ? len : 1;
    }
    return out;
}

// Chooses one to four bytes by the size of the code point, the reverse of Decode: U+20AC gives E2
// 82 AC.
std::string TextLayout::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TextLayoutResult TextLayout::Layout(const std::string& text, const TextLayoutSettings& s, Vector2 size) {
    TextLayoutResult out;
    const Font& font = s.font ? *s.font : *Font::Default();

    std::vector<TextRun> runs;
    if (s.richText) {
        runs = RichText::Parse(text);
    } else {
        // Without rich text the whole string is one run, so tags show as typed.
        runs.push_back({text, std::nullopt, false, {}});
    }
    std::vector<Char> chars;
    std::vector<std::string> linkIds;
    std::string previousLink;
    for (const TextRun& run : runs) {
        const bool bold = s.bold || run.bold;
        // A colour tag replaces the label's colour but not its transparency: a tag alpha of 0.5 on
        // a label alpha of 0.5 gives 0.25.
        const Color color =
            run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * s.color.a} : s.color;
        int link = -1;
        if (!run.link.empty()) {
            // Neighbouring runs with the same id, such as a bold word inside a link, share one
            // entry. Plain text between two links empties previousLink, so the same id then starts
            // a new entry.
            if (linkIds.empty() || run.link != previousLink) linkIds.push_back(run.link);
            link = static_cast<int>(linkIds.size()) - 1;
        }
        previousLink = run.link;
        for (char32_t cp : Decode(run.text)) {
            // Dropped so that a CR LF pair counts as one line break.
            if (cp == '\r') continue;
            const float adv = cp == '\n' ? 0.0f : font.Advance(cp, s.fontSize, bold);
            chars.push_back({cp, adv, color, bold, link});
        }
    }

    // Line spacing changes only the step from one line to the next; lineBox, the height of a
    // single line, does not depend on it.
    const float lineHeight = font.LineHeight(s.fontSize) * s.lineSpacing;
    const float ascent = font.LineAscent(s.fontSize);
    const float descentGap = font.LineHeight(s.fontSize) - font.Ascent(s.fontSize);
    const float lineBox = ascent + descentGap;

    // Preferred width: lines broken only where the text breaks them.
    {
        TextLayoutSettings noWrap = s;
        noWrap.wrap = false;
        for (const LineRange& r : BreakLines(chars, font, noWrap, 0)) {
            float w = 0;
            // Trailing blanks and the break are left out, so they do not widen the preferred
            // width.
            int last = r.end;
            while (last > r.start && (chars[static_cast<size_t>(last - 1)].cp == '\n' ||
                                      IsSpace(chars[static_cast<size_t>(last - 1)].cp)))
                --last;
            for (int i = r.start; i < last; ++i) {
                w += chars[static_cast<size_t>(i)].advance;
                if (i > r.start)
                    w += font.Kerning(chars[static_cast<size_t>(i - 1)].cp, chars[static_cast<size_t>(i)].cp,
                                      s.fontSize, chars[static_cast<size_t>(i)].bold);
            }
            out.preferredWidth = std::max(out.preferredWidth, w);
        }
    }

    const std::vector<LineRange> ranges = BreakLines(chars, font, s, size.x);
    // The last line adds its box and not a full step: three lines with a step of 50 and a box of
    // 44 make 144. BreakLines returns at least one range, so the subtraction cannot wrap around.
    const float totalHeight = lineHeight * static_cast<float>(ranges.size() - 1) + lineBox;
    out.preferredHeight = totalHeight;

    // The y of the first line's top. Upper alignment keeps the rectangle's height; in the middle,
    // text 60 high in a height of 100 starts at 80 and ends at 20; lower alignment starts at the
    // text's own height.
    float top = size.y;
    switch (s.alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            top = (size.y + totalHeight) / 2;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = totalHeight;
            break;
        default:
            break;
    }
    // Needs the TextAnchor values to run left, centre, right within each row, so that the
    // remainder is the column.
    const int column = static_cast<int>(s.alignment) % 3;

    out.links.resize(linkIds.size());
    for (size_t k = 0; k < linkIds.size(); ++k) out.links[k].id = linkIds[k];
    out.characterOrigins.resize(chars.size());
    out.lines.reserve(ranges.size());
    for (size_t li = 0; li < ranges.size(); ++li) {
        const LineRange& r = ranges[li];
        // Positions along the line, with kerning; the width leaves trailing blanks out.
        std::vector<float> xs(static_cast<size_t>(r.end - r.start) + 1, 0);
        float x = 0, width = 0;
        for (int i = r.start; i < r.end; ++i) {
            const Char& ch = chars[static_cast<size_t>(i)];
            if (i > r.start)
                x += font.Kerning(chars[static_cast<size_t>(i - 1)].cp, ch.cp, s.fontSize, ch.bold);
            xs[static_cast<size_t>(i - r.start)] = x;
            x += ch.advance;
            // Only a visible character moves the width on, so blanks between words count and
            // trailing ones do not.
            if (!IsSpace(ch.cp) && ch.cp != '\n') width = x;
        }
        float left = 0;
        // The space at a wrap is not in width and so does not shift the line. A line wider than
        // the rectangle gets a negative left.
        if (column == 1) left = (size.x - width) / 2;
        if (column == 2) left = size.x - width;
        TextLine line;
        line.top = top - lineHeight * static_cast<float>(li);
        line.baseline = line.top - ascent;
        line.bottom = line.baseline - descentGap;
        line.left = left;
        line.width = width;
        line.firstChar = r.start;
        line.charCount = r.end - r.start;
        out.lines.push_back(line);
        for (int i = r.start; i < r.end; ++i) {
            const Char& ch = chars[static_cast<size_t>(i)];
            const Vector2 origin{left + xs[static_cast<size_t>(i - r.start)], line.baseline};
            out.characterOrigins[static_cast<size_t>(i)] = origin;
            // Blanks and control characters keep their origin but give no glyph, so glyph indices
            // do not match character indices.
            if (ch.cp > ' ' && ch.cp != 0x7F)
                out.glyphs.push_back({static_cast<uint32_t>(ch.cp), origin, ch.advance, ch.color, ch.bold,
                                      static_cast<int>(li)});
            if (ch.link >= 0 && ch.cp != '\n') {
                LinkRegion& region = out.links[static_cast<size_t>(ch.link)];
                const Rect box{origin.x, line.bottom, ch.advance, line.top - line.bottom};
                // Characters of one link on one line join into a single rectangle.
                if (!region.rects.empty() && region.rects.back().y == box.y &&
                    std::abs(region.rects.back().xMax() - box.x) < s.fontSize)
                    region.rects.back().width = box.xMax() - region.rects.back().x;
                else
                    region.rects.push_back(box);
            }
        }
    }
    return out;
}

}  // namespace engine
