/*
 * Feeds byte images to drawCrunchedScreen and compares the cells it leaves with what the format
 * asks for. A table covers the commands and the cut-off cases one by one, two small tests check
 * the returned end state and an empty image, and random images are compared with a second, simpler
 * decoder written here. The screen always starts full of a marker cell and sits between guard
 * cells, so a missing write, an extra write and a write just outside the screen all show up.
 */
#include "crunched.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace banner {
namespace {

// Cells the decoder never produces, so every write shows.
constexpr Cell untouched{'~', 0x5A, true};
// One run draws at most 256 cells, so a run begun on the last screen cell and not stopped would
// end 255 cells past it, still inside the guard.
constexpr std::size_t guardCells = 300;

// Screen memory with guard cells on both sides that no decoding may reach.
struct GuardedScreen {
    std::vector<Cell> cells = std::vector<Cell>(guardCells + screenCells + guardCells, untouched);

    // Points into cells, so the span is good only while this object lives and the vector keeps its
    // size.
    std::span<Cell> screen() { return std::span(cells).subspan(guardCells, screenCells); }
    bool guardsIntact() const {
        // Checks both guards in one pass, from the outer ends inwards: with 2600 cells, i = 0
        // looks at cells 0 and 2599, and i = 299 at cells 299 and 2300, the two next to the
        // screen.
        for (std::size_t i = 0; i < guardCells; ++i) {
            if (cells[i] != untouched || cells[cells.size() - 1 - i] != untouched) return false;
        }
        return true;
    }
};

struct CellRun {
    // Counted from the top-left cell through all rows: 80 is the start of row 1, and 1920 the
    // start of row 24.
    std::size_t start;
    std::size_t count;
    std::uint8_t character;
    std::uint8_t attribute;
};

struct DecodeCase {
    const char* name;
    std::vector<std::uint8_t> image;
    std::vector<CellRun> expected;  // later runs overwrite earlier ones; the rest stays untouched
    int length = -1;                // -1: the whole image
};

// Puts count next-row bytes before the given ones. With 24 of them drawing starts at cell 1920, on
// the last row; with 25 it starts at 2000, one past the end.
std::vector<std::uint8_t> rowCodes(int count, std::vector<std::uint8_t> after) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(count), crunchedNextRow);
    image.insert(image.end(), after.begin(), after.end());
    return image;
}

// A count byte is one less than the cells drawn, so 89 gives 90. Attributes build up from 0: in
// the bytes 1B 14 02, 0x1B sets 0x80, 0x14 makes it 0xC0 and 0x02 makes it 0xC2. A row that
// overlaps an earlier run, as in "length counts bytes", relies on the runs being applied in order.
const std::vector<DecodeCase> decodeCases = {
    {"run of 0 draws one blank", {0x07, 0x19, 0x00}, {{0, 1, ' ', 0x07}}},
    {"run of 255 draws 256 blanks", {0x07, 0x19, 0xFF}, {{0, 256, ' ', 0x07}}},
    {"character run of 0 draws one", {0x0E, 0x1A, 0x00, '#'}, {{0, 1, '#', 0x0E}}},
    {"character run of 255 draws 256", {0x0E, 0x1A, 0xFF, 'x'}, {{0, 256, 'x', 0x0E}}},
    {"character run may repeat a command byte", {0x0E, 0x1A, 0x02, 0x18}, {{0, 3, 0x18, 0x0E}}},
    {"runs go on into the next row", {0x02, 0x1A, 89, '='}, {{0, 90, '=', 0x02}}},
    {"attribute starts at 0", {'a'}, {{0, 1, 'a', 0x00}}},
    {"characters 0x20 to 0xFF are themselves",
     {0x0F, 0x20, 0x7F, 0xFF},
     {{0, 1, 0x20, 0x0F}, {1, 1, 0x7F, 0x0F}, {2, 1, 0xFF, 0x0F}}},
    {"0x18 after a partial row goes to the next row's start",
     {0x0F, 'a', 'b', 0x18, 'c'},
     {{0, 1, 'a', 0x0F}, {1, 1, 'b', 0x0F}, {80, 1, 'c', 0x0F}}},
    {"several 0x18 skip rows, which keep what was there",
     {0x0F, 'a', 0x18, 0x18, 0x18, 'b'},
     {{0, 1, 'a', 0x0F}, {240, 1, 'b', 0x0F}}},
    {"0x18 counts from the kept row start, not from where a run wrapped to",
     {0x0F, 0x1A, 99, 'w', 0x18, 'z'},
     {{0, 100, 'w', 0x0F}, {80, 1, 'z', 0x0F}}},
    {"foreground keeps background and blink",
     {0x1B, 0x14, 0x02, 'a', 0x0E, 'b'},
     {{0, 1, 'a', 0xC2}, {1, 1, 'b', 0xCE}}},
    {"background keeps foreground and blink",
     {0x0E, 0x1B, 0x13, 'a', 0x17, 'b', 0x10, 'c'},
     {{0, 1, 'a', 0xBE}, {1, 1, 'b', 0xFE}, {2, 1, 'c', 0x8E}}},
    {"0x1B twice leaves blink as it was",
     {0x0A, 0x1B, 0x1B, 'a', 0x1B, 'b'},
     {{0, 1, 'a', 0x0A}, {1, 1, 'b', 0x8A}}},
    {"0x1C to 0x1F draw and change nothing",
     {0x0A, 'a', 0x1C, 0x1D, 0x1E, 0x1F, 'b'},
     {{0, 1, 'a', 0x0A}, {1, 1, 'b', 0x0A}}},
    {"blank runs use the current attribute", {0x1B, 0x15, 0x03, 0x19, 0x01}, {{0, 2, ' ', 0xD3}}},
    {"length 0 draws nothing", {0x0F, 'a', 'b'}, {}, 0},
    {"length counts bytes, not cells",
     {0x0F, 'a', 'b', 'c'},
     {{0, 2, 'a', 0x0F}, {1, 1, 'b', 0x0F}},
     3},
    {"a blank run without its count ends decoding", {0x0F, 'a', 0x19}, {{0, 1, 'a', 0x0F}}},
    {"a character run without its character ends decoding",
     {0x0F, 'a', 0x1A, 0x05},
     {{0, 1, 'a', 0x0F}}},
    {"a run past the last cell stops there",
     rowCodes(24, {0x0F, 0x1A, 0xFF, 'e'}),
     {{1920, 80, 'e', 0x0F}}},
    {"a blank run past the last cell stops there",
     rowCodes(24, {0x0F, 'x', 0x19, 0xFF}),
     {{1920, 1, 'x', 0x0F}, {1921, 79, ' ', 0x0F}}},
    {"rows past the last one write nothing", rowCodes(25, {0x0F, 'x', 0x19, 0xFF, 0x18, 'y'}), {}},
    {"the last cell itself is written",
     rowCodes(24, {0x0F, 0x19, 78, '!'}),
     {{1920, 79, ' ', 0x0F}, {1999, 1, '!', 0x0F}}},
};

TEST(DrawCrunchedScreen, DecodesEachCommandAsTheFormatSays) {
    for (const DecodeCase& test : decodeCases) {
        SCOPED_TRACE(test.name);
        GuardedScreen guarded;
        const auto length = static_cast<std::uint16_t>(
            test.length < 0 ? test.image.size() : static_cast<std::size_t>(test.length));
        drawCrunchedScreen(test.image.data(), guarded.screen(), length);

        // Starts as markers, not blanks, so a cell the decoder should skip fails the comparison
        // even if a blank is drawn there.
        std::vector<Cell> expected(screenCells, untouched);
        for (const CellRun& run : test.expected) {
            for (std::size_t i = 0; i < run.count; ++i) {
                expected[run.start + i] = Cell{run.character, run.attribute, false};
            }
        }
        const std::span<Cell> screen = guarded.screen();
        for (std::size_t i = 0; i < screenCells; ++i) {
            ASSERT_EQ(screen[i], expected[i]) << "cell " << i << " (row " << i / screenColumns
                                              << ", column " << i % screenColumns << ")";
        }
        EXPECT_TRUE(guarded.guardsIntact());
    }
}

TEST(DrawCrunchedScreen, ReportsWhereDecodingEnded) {
    // 'a' moves the position to 1, then 0x18 sets both row start and position to 80. 0x1B turns
    // 0x0F into 0x8F and 0x14 makes that 0xCF. 'b' and 'c' then move the position to 82, while the
    // row start stays at 80.
    const std::vector<std::uint8_t> image = {0x0F, 'a', 0x18, 0x1B, 0x14, 'b', 'c'};
    GuardedScreen guarded;
    const CrunchedEnd end = drawCrunchedScreen(image.data(), guarded.screen(),
                                               static_cast<std::uint16_t>(image.size()));
    EXPECT_EQ(end.rowStart, 80u);
    EXPECT_EQ(end.position, 82u);
    EXPECT_EQ(end.attribute, 0xCF);
}

TEST(DrawCrunchedScreen, NullImageWithLengthZeroIsFine) {
    GuardedScreen guarded;
    drawCrunchedScreen(nullptr, guarded.screen(), 0);
    EXPECT_EQ(guarded.screen()[0], untouched);
}

// A literal reading of the format on an unbounded plane, to compare against.
std::map<std::size_t, Cell> referenceDecode(const std::vector<std::uint8_t>& image) {
    // Keyed by position with no upper limit, so writes past the screen are kept here and the
    // caller drops them.
    std::map<std::size_t, Cell> written;
    std::size_t rowStart = 0;
    std::size_t position = 0;
    std::uint8_t attribute = 0;
    const auto put = [&](std::uint8_t character) {
        written[position++] = Cell{character, attribute, false};
    };
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::uint8_t byte = image[i];
        if (byte <= 0x0F) {
            attribute = static_cast<std::uint8_t>((attribute & 0xF0) | byte);
        } else if (byte <= 0x17) {
            // The mask 0x8F keeps the blink bit and the foreground; the byte's 0 to 7 goes into
            // the three bits between them.
            attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((byte - 0x10) * 16));
        } else if (byte == 0x18) {
            // Only this command moves rowStart. A run that wrapped into later rows does not, so
            // the next row may begin above the run's end.
            rowStart += 80;
            position = rowStart;
        } else if (byte == 0x19) {
            if (i + 1 >= image.size()) break;
            // Counting down to 0 inclusive draws one cell more than the count byte says.
            for (int n = image[++i]; n >= 0; --n) put(' ');
        } else if (byte == 0x1A) {
            // Both the count and the character must be present, or nothing of the run is drawn.
            if (i + 2 >= image.size()) break;
            const int n = image[i + 1];
            const std::uint8_t character = image[i + 2];
            i += 2;
            for (int k = n; k >= 0; --k) put(character);
        } else if (byte == 0x1B) {
            attribute ^= 0x80;
        } else if (byte >= 0x20) {
            put(byte);
        }
    }
    return written;
}

TEST(DrawCrunchedScreen, RandomImagesMatchTheFormatAndStayInside) {
    // The seed is fixed so that a failing round comes up again on the next run with the same
    // library.
    std::mt19937 random(20240531);
    // Mostly command bytes, so runs, row codes and colours all come up often.
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> commandByte(0x00, 0x1F);
    std::uniform_int_distribution<int> lengthOf(0, 1500);
    std::bernoulli_distribution command(0.4);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> image(static_cast<std::size_t>(lengthOf(random)));
        for (std::uint8_t& byte : image) {
            byte =
                static_cast<std::uint8_t>(command(random) ? commandByte(random) : anyByte(random));
        }
        GuardedScreen guarded;
        drawCrunchedScreen(image.data(), guarded.screen(),
                           static_cast<std::uint16_t>(image.size()));
        ASSERT_TRUE(guarded.guardsIntact()) << "round " << round;

        std::vector<Cell> expected(screenCells, untouched);
        for (const auto& [position, cell] : referenceDecode(image)) {
            // Clipping the finished result must equal a decoder that stops at the last cell while
            // drawing.
            if (position < screenCells) expected[position] = cell;
        }
        const std::span<Cell> screen = guarded.screen();
        ASSERT_TRUE(std::equal(screen.begin(), screen.end(), expected.begin()))
            << "round " << round;
    }
}

}  // namespace
}  // namespace banner
