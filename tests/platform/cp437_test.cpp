// The code-page-437 table that every glyph on the screen goes through.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/utf8.h"

using namespace platform;

namespace {

// The code page as it looks, sixteen bytes a row, written apart from the table it checks; the
// first cell (byte 0x00) and the last (0xFF, a no-break space) are blanks.
constexpr const char* codePage[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

}  // namespace

TEST(CodePage437, EveryByteShowsItsOwnGlyph) {
    for (int row = 0; row < 16; ++row) {
        std::string expected = codePage[row], got;
        for (int b = row * 16; b < row * 16 + 16; ++b)
            got += cp437ToUtf8(static_cast<std::uint8_t>(b));
        EXPECT_EQ(got, expected) << "row 0x" << std::hex << row * 16;
    }
    // 0x00 shows as a blank, like the space; every other glyph is its byte's alone.
    std::set<char32_t> glyphs;
    for (int b = 1; b < 256; ++b) glyphs.insert(cp437ToUnicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(glyphs.size(), 255u);
    EXPECT_EQ(cp437ToUnicode(0x00), U' ');
}

TEST(CodePage437, BytesRoundTripThroughUnicodeAndUtf8) {
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        SCOPED_TRACE(b);
        const char32_t glyph = cp437ToUnicode(byte);
        EXPECT_EQ(glyphByte(glyph), byte);
        const std::string utf8 = cp437ToUtf8(byte);
        EXPECT_EQ(decodeUtf8(utf8).cp, glyph);
        EXPECT_EQ(decodeUtf8(utf8).length, static_cast<int>(utf8.size()));
        // Text input maps glyphs back, except those of control bytes.
        const bool control = b < 0x20 || b == 0x7F;
        EXPECT_EQ(unicodeToCp437(glyph).has_value(), !control);
        EXPECT_EQ(utf8ToCp437(utf8),
                  control ? std::string() : std::string(1, static_cast<char>(byte)));
    }
}

TEST(CodePage437, EveryLookAlikeIsPrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        const char c = cp437ToAscii(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << b;
        EXPECT_EQ(unicodeToAscii(cp437ToUnicode(static_cast<std::uint8_t>(b))), c) << b;
    }
    EXPECT_EQ(unicodeToAscii(U'中'), '?');
}

TEST(CodePage437, OnlyWellFormedUtf8MapsBack) {
    EXPECT_EQ(utf8ToCp437("a\xc3\xa9\r\n"), "a\x82\r\n");
    EXPECT_EQ(utf8ToCp437("\xc1\x81"), "");        // an overlong A
    EXPECT_EQ(utf8ToCp437("\xed\xa0\x80x"), "x");  // a surrogate
    EXPECT_EQ(utf8ToCp437("\xe2\x94"), "");        // cut short
    EXPECT_EQ(utf8ToCp437("\x80\xbf"), "");        // lone continuation bytes
}

// A cell made from a byte shows the table's glyph.
TEST(CodePage437, ByteCellsTakeTheTablesGlyph) {
    for (int b = 0; b < 256; ++b) {
        const Cell c = byteCell(static_cast<std::uint8_t>(b), 0x1E);
        EXPECT_EQ(c.ch, cp437ToUnicode(static_cast<std::uint8_t>(b))) << b;
        EXPECT_EQ(c.attr, 0x1E);
    }
}
