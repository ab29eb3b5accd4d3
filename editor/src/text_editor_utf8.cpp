// UTF-8 texts: characters as whole sequences with the combining marks behind them, columns in
// screen cells, and the conversions between the two kinds of text (drawing is in
// text_editor_display.cpp).
//
// A combining mark belongs to the character before it unless that is a line-end byte (CR or
// LF) or there is none; such a mark stands alone in a blank cell of its own.
#include <algorithm>
#include <cstring>

#include "editor/text_editor.h"
#include "platform/cp437.h"
#include "platform/text_stepper.h"

namespace editor {

namespace {

constexpr std::uint8_t cr = 13;
constexpr std::uint8_t lf = 10;
constexpr std::uint8_t tab = 9;
// No combining mark has a lead byte below this (U+0300 is CC 80).
constexpr std::uint8_t firstMarkLead = 0xCC;

bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }
bool isLineEndByte(std::uint8_t b) { return b == cr || b == lf; }

// The offset of the first byte from 0x80 up, or length; eight bytes at a time.
std::size_t asciiPrefix(const std::uint8_t* bytes, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < length && bytes[i] < 0x80) ++i;
    return i;
}

}  // namespace

bool isUtf8Text(const std::uint8_t* bytes, std::size_t length) {
    const std::size_t ascii = asciiPrefix(bytes, length);
    return ascii == length || platform::isWellFormedUtf8(std::string_view(
                                  reinterpret_cast<const char*>(bytes) + ascii, length - ascii));
}

platform::Utf8Char TextEditor::decodeAt(std::uint16_t p) const {
    const std::uint8_t b = charAt(p);
    if (b < 0x80) return {b, 1};
    char bytes[4];
    int n = 0;
    for (; n < 4 && p + n < textLength; ++n)
        bytes[n] = static_cast<char>(charAt(static_cast<std::uint16_t>(p + n)));
    return platform::decodeUtf8(std::string_view(bytes, static_cast<std::size_t>(n)));
}

bool TextEditor::isMarkAt(std::uint16_t p) const {
    if (charAt(p) < firstMarkLead) return false;
    const platform::Utf8Char c = decodeAt(p);
    return c.length > 0 && platform::isCombining(c.cp);
}

std::uint16_t TextEditor::charBefore(std::uint16_t p) const {
    const auto one = static_cast<std::uint16_t>(p - 1);
    if (!isContinuation(charAt(one))) return one;
    for (int j = 2; j <= 4 && j <= p; ++j) {
        const auto q = static_cast<std::uint16_t>(p - j);
        if (isContinuation(charAt(q))) continue;
        return decodeAt(q).length == j ? q : one;
    }
    return one;  // a stray continuation byte
}

std::uint16_t TextEditor::stepCluster(std::uint16_t q, int& column) const {
    const std::uint8_t b = charAt(q);
    std::uint16_t next = static_cast<std::uint16_t>(q + 1);
    if (b < 0x80) {
        column = b == tab ? (column | 7) + 1 : column + 1;
        if (isLineEndByte(b)) return next;
    } else {
        const platform::Utf8Char c = decodeAt(q);
        if (c.length == 0) {
            ++column;  // a stray byte, one cell
        } else {
            const int w = platform::charWidth(c.cp);
            column += w == 0 ? 1 : w;  // a mark here stands alone
            next = static_cast<std::uint16_t>(q + c.length);
        }
    }
    while (next < textLength && isMarkAt(next))
        next = static_cast<std::uint16_t>(next + decodeAt(next).length);
    return next;
}

std::uint16_t TextEditor::nextCluster(std::uint16_t p) const {
    int column = 0;
    return stepCluster(p, column);
}

std::uint16_t TextEditor::prevCluster(std::uint16_t p) const {
    std::uint16_t q = charBefore(p);
    while (q > 0 && !isLineEndByte(charAt(static_cast<std::uint16_t>(q - 1))) && isMarkAt(q))
        q = charBefore(q);
    return q;
}

bool TextEditor::isWordAt(std::uint16_t p) const {
    const std::uint8_t b = charAt(p);
    if (!utf8Text || b < 0x80) return isWordCharacter(b);
    const platform::Utf8Char c = decodeAt(p);
    return c.length > 0 && platform::isAlphanumeric(c.cp);
}

std::int16_t TextEditor::columnOfUtf8(std::uint16_t s, std::uint16_t p) const {
    int column = 0;
    for (std::uint16_t q = s; q < p;) {
        q = stepCluster(q, column);
        if (column >= maxLineCount) return maxLineCount;
    }
    return static_cast<std::int16_t>(column);
}

std::uint16_t TextEditor::offsetOfColumnUtf8(std::uint16_t s, std::int16_t c) const {
    int position = 0;
    std::uint16_t q = s;
    std::uint16_t before = s;
    while (position < c && q < textLength && charAt(q) != cr) {
        before = q;
        q = stepCluster(q, position);
    }
    // In front of a tab or wide character that spans the column.
    return position > c ? before : q;
}

std::string TextEditor::textForKindOf(const TextEditor& target, std::uint16_t from,
                                      std::uint16_t to) const {
    std::string bytes;
    bytes.reserve(to - from);
    for (std::uint16_t q = from; q < to; ++q) bytes += static_cast<char>(charAt(q));
    if (utf8Text == target.utf8Text) return bytes;
    if (utf8Text) return platform::utf8ToCp437(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80)
            out += c;
        else
            out += platform::cp437ToUtf8(b);
    }
    return out;
}

std::string TextEditor::selectionForTerminal() const {
    std::string out;
    out.reserve(selectionEnd - selectionStart);
    for (std::uint16_t q = selectionStart; q < selectionEnd;) {
        const std::uint8_t b = charAt(q);
        if (b == cr && q + 1 < selectionEnd && charAt(static_cast<std::uint16_t>(q + 1)) == lf) {
            out += '\n';
            q = static_cast<std::uint16_t>(q + 2);
            continue;
        }
        const platform::Utf8Char c = utf8Text && b >= 0x80 ? decodeAt(q) : platform::Utf8Char{};
        if (c.length > 0 && q + c.length <= selectionEnd) {
            platform::appendUtf8(out, c.cp);
            q = static_cast<std::uint16_t>(q + c.length);
            continue;
        }
        if (b < 0x80)
            out += static_cast<char>(b);
        else
            out += platform::cp437ToUtf8(b);
        ++q;
    }
    return out;
}

std::string TextEditor::textForThisKind(std::string_view utf8) const {
    if (platform::localeKind() == platform::TextKind::bytes) return std::string(utf8);
    if (!utf8Text) return platform::utf8ToCp437(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const platform::Utf8Char c = platform::decodeUtf8(utf8.substr(i));
        if (c.length == 0) {
            ++i;  // a stray byte is dropped
            continue;
        }
        out.append(utf8.substr(i, static_cast<std::size_t>(c.length)));
        i += static_cast<std::size_t>(c.length);
    }
    return out;
}

}  // namespace editor
