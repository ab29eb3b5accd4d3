#include "platform/cp437.h"

#include "platform/utf8.h"

#include <array>
#include <unordered_map>

namespace platform {
namespace {

constexpr std::array<char32_t, 256> table = {
#include "cp437_table.inc"
};

// Built on the first call and kept; initialisation of a local static is thread-safe. Bytes below
// 0x20 and 0x7F are left out, so looking up a character never yields a control byte. Had two bytes
// the same character, emplace would keep the lower byte.
const std::unordered_map<char32_t, std::uint8_t>& reverseTable() {
    static const auto map = [] {
        std::unordered_map<char32_t, std::uint8_t> m;
        for (int b = 0x20; b < 0x100; ++b)
            if (b != 0x7F) m.emplace(table[b], static_cast<std::uint8_t>(b));
        return m;
    }();
    return map;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) { return table[byte]; }

std::optional<std::uint8_t> unicodeToCp437(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
    auto& m = reverseTable();
    auto it = m.find(cp);
    // Together with the ASCII shortcut above, this limits results to 0x20-0x7E and 0x80-0xFF.
    if (it == m.end() || it->second < 0x80) return std::nullopt;
    return it->second;
}

// Unlike unicodeToCp437(), this may also return 0x7F or a byte below 0x20, so the result suits
// drawing a glyph and not writing text, where such bytes act as controls.
std::optional<std::uint8_t> glyphByte(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
    if (cp == table[0x7F]) return 0x7F;
    for (int b = 0; b < 0x20; ++b)
        if (table[b] == cp) return static_cast<std::uint8_t>(b);
    auto& m = reverseTable();
    auto it = m.find(cp);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

char unicodeToAscii(char32_t cp) {
    auto b = glyphByte(cp);
    return b ? cp437ToAscii(*b) : '?';
}

std::string cp437ToUtf8(std::uint8_t byte) {
    std::string s;
    appendUtf8(s, table[byte]);
    return s;
}

char cp437ToAscii(std::uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
    switch (byte) {
        case 0xB3:
        case 0xBA: return '|';
        case 0xC4:
        case 0xCD: return '-';
        case 0xDA:
        case 0xBF:
        case 0xC0:
        case 0xD9:
        case 0xC9:
        case 0xBB:
        case 0xC8:
        case 0xBC:
        case 0xC3:
        case 0xB4:
        case 0xC2:
        case 0xC1:
        case 0xC5:
        case 0xCC:
        case 0xB9:
        case 0xCB:
        case 0xCA:
        case 0xCE: return '+';
        case 0xB0:
        case 0xB1:
        case 0xB2: return '#';
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
        case 0xFE: return '#';
        case 0x18:
        case 0x1E: return '^';
        case 0x19:
        case 0x1F: return 'v';
        case 0x1A:
        case 0x10: return '>';
        case 0x1B:
        case 0x11: return '<';
        case 0x0F: return '*';
        case 0xF1: return '+';
        case 0x00: return ' ';
        default: return '?';
    }
}

std::string cp437StringToUtf8(std::string_view bytes) {
    std::string s;
    // The unsigned type matters: a plain char may be negative from 0x80 up and would index before
    // the table.
    for (unsigned char c : bytes) appendUtf8(s, table[c]);
    return s;
}

std::string utf8ToCp437(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const Utf8Char c = decodeUtf8(in.substr(i));
        if (c.length == 0) {
            ++i;  // a byte of no well-formed sequence is dropped
            continue;
        }
        i += static_cast<std::size_t>(c.length);
        // ASCII, control characters such as newline included, is copied unchanged. A character the
        // code page lacks is left out without a substitute, so the result can hold fewer
        // characters than the input.
        if (c.cp < 0x80)
            out += static_cast<char>(c.cp);
        else if (auto b = unicodeToCp437(c.cp))
            out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace platform
