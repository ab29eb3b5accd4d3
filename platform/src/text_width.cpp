#include "platform/text_width.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr char32_t replacement = 0xFFFD;

}  // namespace

TextChar textCharAt(std::string_view s, std::size_t pos) {
    if (!utf8Locale()) return {1, 1};
    TextGlyph g = textGlyph(s.substr(pos));
    std::size_t end = pos + static_cast<std::size_t>(g.length);
    while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80) {
        TextGlyph m = textGlyph(s.substr(end));
        if (m.width != 0) break;
        end += static_cast<std::size_t>(m.length);
    }
    return {end - pos, g.width == 0 ? 1 : g.width};
}

TextGlyph textGlyph(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80 || !utf8Locale()) return {cp437ToUnicode(b), 1, 1};
    Utf8Char c = decodeUtf8(s);
    if (c.length == 0) return {cp437ToUnicode(b), 1, 1};
    if (!isPrintable(c.cp)) return {replacement, c.length, 1};
    return {c.cp, c.length, charWidth(c.cp)};
}

int textWidth(std::string_view s) {
    if (!utf8Locale()) return static_cast<int>(s.size());
    int cells = 0;
    for (std::size_t i = 0; i < s.size();) {
        TextChar c = textCharAt(s, i);
        cells += c.width;
        i += c.length;
    }
    return cells;
}

std::size_t textFit(std::string_view s, int width) {
    if (width <= 0) return 0;
    if (!utf8Locale()) return std::min(s.size(), static_cast<std::size_t>(width));
    int cells = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        TextChar c = textCharAt(s, i);
        if (cells + c.width > width) break;
        cells += c.width;
        i += c.length;
    }
    return i;
}

std::size_t textFitEnd(std::string_view s, int width) {
    if (!utf8Locale())
        return s.size() - std::min(s.size(), static_cast<std::size_t>(std::max(width, 0)));
    int total = textWidth(s);
    int cells = 0;
    std::size_t i = 0;
    while (i < s.size() && total - cells > width) {
        TextChar c = textCharAt(s, i);
        cells += c.width;
        i += c.length;
    }
    return i;
}

std::string_view cutText(std::string_view s, int width) { return s.substr(0, textFit(s, width)); }

std::size_t nextCharStart(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return s.size();
    return pos + textCharAt(s, pos).length;
}

std::size_t prevCharStart(std::string_view s, std::size_t pos) {
    pos = std::min(pos, s.size());
    if (pos == 0) return 0;
    if (!utf8Locale()) return pos - 1;
    // A lead byte never continues a sequence, so the one ending here, if any, is the only one.
    auto glyphBefore = [&s](std::size_t end) {
        for (std::size_t len = 2; len <= 4 && len <= end; ++len) {
            Utf8Char c = decodeUtf8(s.substr(end - len, len));
            if (c.length == static_cast<int>(len)) return end - len;
        }
        return end - 1;
    };
    std::size_t start = glyphBefore(pos);
    while (start > 0 && textGlyph(s.substr(start)).width == 0) start = glyphBefore(start);
    return start;
}

std::size_t charBoundaryAfter(std::string_view s, std::size_t pos) {
    if (!utf8Locale()) return std::min(pos, s.size());
    std::size_t i = 0;
    while (i < pos && i < s.size()) i += textCharAt(s, i).length;
    return i;
}

std::size_t fitBytes(std::string_view s, std::size_t bytes) {
    if (s.size() <= bytes) return s.size();
    if (!utf8Locale()) return bytes;
    std::size_t i = 0;
    while (i < s.size()) {
        Utf8Char c = decodeUtf8(s.substr(i));
        std::size_t len = c.length == 0 ? 1 : static_cast<std::size_t>(c.length);
        if (i + len > bytes) break;
        i += len;
    }
    return i;
}

}  // namespace platform
