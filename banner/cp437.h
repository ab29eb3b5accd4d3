#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace banner {

// The Unicode glyph of each code page 437 character, 0x00-0xFF, control codes
// included (0x0F is U+263C, 0x7F U+2302). 0x00 shows as a plain blank.
char32_t cp437Glyph(std::uint8_t character);

// A printable ASCII look-alike of each code page 437 character, for terminals
// whose locale is not UTF-8 (0xB0-0xDF: shades as ".:#", lines as "-|", joints "+").
char cp437Ascii(std::uint8_t character);

// The code page 437 character showing `glyph`; ASCII 0x20-0x7E map to themselves.
std::optional<std::uint8_t> cp437FromGlyph(char32_t glyph);

// Appends the UTF-8 form of `glyph` to `out`.
void appendUtf8(std::string& out, char32_t glyph);

}  // namespace banner
