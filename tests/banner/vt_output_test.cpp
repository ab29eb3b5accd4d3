/*
 * Checks how screen cells become terminal output, from single glyphs and colours up to the painter
 * that joins them. The painter remembers what it last sent, so each expected string depends on the
 * paint calls before it: a first paint clears the terminal, and later ones send just the
 * differences. Screen positions count from 0 and the terminal's from 1, which is why the escape
 * sequences show each one higher.
 */
#include "vt_output.h"

#include <gtest/gtest.h>

#include <set>

#include "cp437.h"

namespace banner {
namespace {

TEST(BannerCp437, GlyphTableIsCompleteAndDistinct) {
    std::set<char32_t> glyphs;
    // Starts at 1 because character 0 shares its blank glyph with 0x20, which would leave 255
    // distinct glyphs for 256 characters.
    for (int character = 1; character < 256; ++character) {
        glyphs.insert(cp437Glyph(static_cast<std::uint8_t>(character)));
    }
    EXPECT_EQ(glyphs.size(), 255u);
    EXPECT_EQ(cp437Glyph(0x00), U' ') << "NUL shows blank";
    for (int character = 0x20; character < 0x7F; ++character) {
        EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(character)),
                  static_cast<char32_t>(character));
    }
}

TEST(BannerCp437, KnownGlyphs) {
    const struct {
        std::uint8_t character;
        char32_t glyph;
        char ascii;
    } cases[] = {
        {0x01, U'\u263A', 'o'}, {0x0A, U'\u25D9', '#'}, {0x0F, U'\u263C', '*'},
        {0x1B, U'\u2190', '<'}, {0x7F, U'\u2302', '^'}, {0x80, U'\u00C7', 'C'},
        {0xB0, U'\u2591', '.'}, {0xB1, U'\u2592', ':'}, {0xB2, U'\u2593', '#'},
        {0xB3, U'\u2502', '|'}, {0xC4, U'\u2500', '-'}, {0xC9, U'\u2554', '+'},
        {0xDB, U'\u2588', '#'}, {0xDC, U'\u2584', '_'}, {0xDF, U'\u2580', '"'},
        {0xE1, U'\u00DF', 'B'}, {0xF9, U'\u2219', '.'}, {0xFA, U'\u00B7', '.'},
        {0xFE, U'\u25A0', '#'}, {0xFF, U'\u00A0', ' '},
    };
    for (const auto& test : cases) {
        // int{} makes a failure print the code as a number; a uint8_t would be streamed as a raw
        // character.
        EXPECT_EQ(cp437Glyph(test.character), test.glyph) << int{test.character};
        EXPECT_EQ(cp437Ascii(test.character), test.ascii) << int{test.character};
    }
}

TEST(BannerCp437, AsciiLookAlikesArePrintableAndGlyphsMapBack) {
    for (int character = 0; character < 256; ++character) {
        const auto byte = static_cast<std::uint8_t>(character);
        const char ascii = cp437Ascii(byte);
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << character;
        if (character >= 0x20 && character < 0x7F) {
            EXPECT_EQ(ascii, character);
        }
        // Character 0 cannot map back: its glyph is the blank, which belongs to 0x20.
        if (character > 0) {
            EXPECT_EQ(cp437FromGlyph(cp437Glyph(byte)), byte) << character;
        }
    }
    EXPECT_FALSE(cp437FromGlyph(U'\u20AC'));
}

TEST(BannerCp437, Utf8Encoding) {
    // One glyph for each UTF-8 length, from one byte to four.
    const struct {
        char32_t glyph;
        const char* utf8;
    } cases[] = {{U'A', "A"},
                 {U'\u00E9', "\xC3\xA9"},
                 {U'\u2588', "\xE2\x96\x88"},
                 {U'\U0001F600', "\xF0\x9F\x98\x80"}};
    for (const auto& test : cases) {
        std::string out;
        appendUtf8(out, test.glyph);
        EXPECT_EQ(out, test.utf8);
    }
}

TEST(BannerColours, PcBgrOrderBecomesTerminalRgbOrder) {
    // black, blue, green, cyan, red, magenta, brown, light grey
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int colour = 0; colour < 8; ++colour) EXPECT_EQ(terminalColour(colour), expected[colour]);
}

TEST(BannerColours, SequenceForEachAttribute) {
    // The low four bits are the foreground, the next three the background and the top bit is
    // blinking. For 0x9E, foreground 14 is bright 6, which maps to 3 and gives 93; background 1
    // maps to 4 and gives 44; the top bit adds 5. The leading 0 resets what an earlier cell had
    // set.
    const struct {
        Cell cell;
        const char* sequence;
    } cases[] = {
        {{' ', 0x0F, false}, "\x1b[0;97;40m"},    // bright white on black
        {{' ', 0x04, false}, "\x1b[0;31;40m"},    // red on black
        {{' ', 0x0C, false}, "\x1b[0;91;40m"},    // light red on black
        {{' ', 0x4C, false}, "\x1b[0;91;41m"},    // light red on red
        {{' ', 0x1E, false}, "\x1b[0;93;44m"},    // yellow on blue
        {{' ', 0x71, false}, "\x1b[0;34;47m"},    // blue on light grey
        {{' ', 0x9E, false}, "\x1b[0;93;44;5m"},  // blinking
        {{' ', 0x00, false}, "\x1b[0;30;40m"},
        {{' ', 0x4C, true}, "\x1b[0m"},  // a console cell: the terminal's own colours
    };
    for (const auto& test : cases) {
        EXPECT_EQ(colourSequence(test.cell), test.sequence) << int{test.cell.attribute};
    }
}

Screen blankScreen() {
    Screen screen;
    screen.fill(blankCell);
    return screen;
}

TEST(BannerScreenPainter, FirstPaintClearsTheWholeTerminal) {
    ScreenPainter painter(true);
    // The size is given as rows, then columns. Blank cells are not sent, since the clear already
    // shows them.
    EXPECT_EQ(painter.paint(blankScreen(), {30, 100}, 0, 0), "\x1b[H\x1b[2J\x1b[1;1H");
    EXPECT_EQ(painter.paint(blankScreen(), {30, 100}, 0, 0), "\x1b[1;1H") << "nothing changed";
}

TEST(BannerScreenPainter, SendsOnlyChangedCells) {
    ScreenPainter painter(true);
    Screen screen = blankScreen();
    // Uses up the initial clear, so that the paints below return changes alone.
    painter.paint(screen, {25, 80}, 0, 0);
    screen[2 * 80 + 4] = Cell{0xDB, 0x4C, false};
    screen[2 * 80 + 5] = Cell{0xDF, 0x4C, false};
    screen[3 * 80 + 0] = Cell{'k', 0, true};
    // The second block shares row and colour with the first, so it needs neither a move nor a
    // colour. No cursor move follows the 'k', because writing it leaves the cursor at row 3,
    // column 1, where it is wanted.
    EXPECT_EQ(painter.paint(screen, {25, 80}, 3, 1),
              "\x1b[3;5H\x1b[0;91;41m\xE2\x96\x88\xE2\x96\x80"
              "\x1b[4;1H\x1b[0mk");
    EXPECT_EQ(painter.paint(screen, {25, 80}, 3, 1), "\x1b[4;2H");
    screen[2 * 80 + 4] = blankCell;
    EXPECT_EQ(painter.paint(screen, {25, 80}, 3, 1), "\x1b[3;5H\x1b[0m \x1b[4;2H");
}

TEST(BannerScreenPainter, ClipsToASmallerTerminal) {
    ScreenPainter painter(false);
    Screen screen = blankScreen();
    screen[1 * 80 + 2] = Cell{0xC4, 0x0F, false};  // shown
    screen[1 * 80 + 39] = Cell{'e', 0x0F, false};  // last visible column
    screen[1 * 80 + 40] = Cell{'x', 0x0F, false};  // right of the terminal
    screen[10 * 80 + 0] = Cell{'y', 0x0F, false};  // below it
    // Without UTF-8 the line glyph 0xC4 becomes '-'. The 'e' has the same colour, so a move is
    // enough before it. The colour is reset at the end, and the cursor wanted at (20, 70) is held
    // to the terminal's last cell, 10;40.
    EXPECT_EQ(painter.paint(screen, {10, 40}, 20, 70),
              "\x1b[H\x1b[2J\x1b[2;3H\x1b[0;97;40m-\x1b[2;40He\x1b[0m\x1b[10;40H");
}

TEST(BannerScreenPainter, NewSizeOrInvalidateRepaintsEverything) {
    ScreenPainter painter(true);
    Screen screen = blankScreen();
    screen[0] = Cell{'a', 0x07, false};
    const std::string first = painter.paint(screen, {25, 80}, 0, 1);
    EXPECT_EQ(first, "\x1b[H\x1b[2J\x1b[1;1H\x1b[0;37;40ma\x1b[0m");
    // The cells are the same as before; the new size alone brings back the clear and the full
    // output.
    EXPECT_EQ(painter.paint(screen, {30, 90}, 0, 1), first);
    painter.invalidate();
    EXPECT_EQ(painter.paint(screen, {30, 90}, 0, 1), first);
}

}  // namespace
}  // namespace banner
