#pragma once
// Code page 437: the glyph of every byte as a Unicode code point, and the way back for typed text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

char32_t cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is this code point, for text input: only bytes 0x20-0x7E and 0x80-0xFF
// map back (so a control-character glyph never becomes a control character).
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);
// The byte whose glyph this is, control glyphs included.
std::optional<std::uint8_t> glyphByte(char32_t cp);
// UTF-8 encoding of one byte's glyph.
std::string cp437ToUtf8(std::uint8_t byte);
// An ASCII look-alike for terminals without UTF-8.
char cp437ToAscii(std::uint8_t byte);
// The look-alike of a code-page-437 glyph given as Unicode; '?' for any other character.
char unicodeToAscii(char32_t cp);
// Text bytes as UTF-8 glyphs (for readable test output and logs).
std::string cp437StringToUtf8(std::string_view bytes);
// Decodes UTF-8 text (bytes of no well-formed sequence are dropped) to code page 437; ASCII control
// bytes pass as they are, code points without a printable byte are dropped.
std::string utf8ToCp437(std::string_view utf8);

}  // namespace platform
