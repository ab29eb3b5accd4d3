/*
 * Checks a banner picture on its way from source text to cells, and from cells to the crunched
 * byte image. The parser tests put a source together from header, text and colour rows, then
 * compare the cells or the error. The encoder tests start from cells, encode them and decode the
 * image over a marked screen, which must equal what paintPicture draws on a second marked screen.
 * The last test pins the exact bytes.
 */
#include "picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crunched.h"

namespace banner {
namespace {

// No test picture holds this cell, so a position that either the decoder or paintPicture writes
// and the other skips shows up as a difference.
constexpr Cell untouched{'~', 0x5A, true};

// The text must end in a newline of its own, or the colours heading would join its last row.
std::string pictureSource(std::string_view header, std::string_view text,
                          std::string_view colours) {
    return std::string(header) + "[text]\n" + std::string(text) + "[colours]\n" +
           std::string(colours);
}

constexpr std::string_view keys = "wait 70\ncolour . 0F\ncolour r 04\ncolour X 4C\ncolour b 9E\n";

TEST(BannerParsePicture, ReadsTextGlyphsAndColourKeys) {
    // The second row's three glyphs take seven bytes of UTF-8 yet pair with three colour keys, so
    // columns count glyphs, not bytes.
    const PictureParse parsed = parsePicture(pictureSource(
        std::string("# a comment\n") + std::string(keys), "ab\n ▀█\n\n", "..\n.Xb\n\n"));
    ASSERT_TRUE(parsed.picture) << parsed.error;
    const Picture& picture = *parsed.picture;
    EXPECT_EQ(picture.waitMilliseconds, 70);
    ASSERT_EQ(picture.rows.size(), 3u);
    EXPECT_EQ(picture.rows[0], (std::vector<Cell>{{'a', 0x0F, false}, {'b', 0x0F, false}}));
    EXPECT_EQ(picture.rows[1],
              (std::vector<Cell>{{' ', 0x0F, false}, {0xDF, 0x4C, false}, {0xDB, 0x9E, false}}));
    EXPECT_TRUE(picture.rows[2].empty());
}

TEST(BannerParsePicture, PadsShortTextWithBlanks) {
    // The colour row sets the width: one character against three keys gives three cells, and the
    // added blanks take their own keys' colours.
    const PictureParse parsed = parsePicture(pictureSource(keys, "a\n", "rrr\n"));
    ASSERT_TRUE(parsed.picture) << parsed.error;
    EXPECT_EQ(parsed.picture->rows[0],
              (std::vector<Cell>{{'a', 0x04, false}, {' ', 0x04, false}, {' ', 0x04, false}}));
}

TEST(BannerParsePicture, RejectsMalformedPictures) {
    struct Case {
        const char* name;
        std::string source;
        const char* error;
    };
    // The size limits are tested one step beyond, with 81 columns and 26 rows. In ".?" the unknown
    // key is reported at column 1, so columns count from 0. The bytes E2 96 start a three-byte
    // sequence that the newline cuts short.
    const Case cases[] = {
        {"no wait", "colour . 0F\n[text]\na\n[colours]\n.\n", "no wait"},
        {"bad header line", "wait 70\nspeed 3\n[text]\n[colours]\n", "line 2:"},
        {"no colours section", "wait 70\n[text]\na\n", "no [colours]"},
        {"unknown key", pictureSource(keys, "ab\n", ".?\n"), "unknown colour key at column 1"},
        {"text past its colours", pictureSource(keys, "abc\n", "..\n"), "past its colour row"},
        {"glyph outside code page 437", pictureSource(keys, "a€\n", "..\n"), "no code page 437"},
        {"tab is no glyph", pictureSource(keys, "\t\n", ".\n"), "no code page 437"},
        {"row counts differ", pictureSource(keys, "a\nb\n", ".\n"), "as many rows"},
        {"too wide", pictureSource(keys, "\n", std::string(81, '.') + "\n"), "more than 80"},
        {"too tall", pictureSource(keys, std::string(26, '\n'), std::string(26, '\n')),
         "more than 25"},
        {"broken UTF-8", pictureSource(keys, "\xE2\x96\n", "..\n"), "not UTF-8"},
    };
    for (const Case& test : cases) {
        const PictureParse parsed = parsePicture(test.source);
        EXPECT_FALSE(parsed.picture) << test.name;
        EXPECT_NE(parsed.error.find(test.error), std::string::npos)
            << test.name << ": " << parsed.error;
    }
}

Picture pictureOf(std::vector<std::vector<Cell>> rows) { return Picture{70, std::move(rows)}; }

std::vector<Cell> repeated(std::size_t count, Cell cell) { return std::vector<Cell>(count, cell); }

std::vector<Cell> joined(std::initializer_list<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(BannerEncodeCrunched, DecodesBackToThePicture) {
    const Cell white{' ', 0x0F, false};
    // The colour case changes one part at a time: 0F to 4F the background, 4F to CF the blink bit,
    // CF to C4 the foreground. C4 to 04 then drops background and blink together.
    const struct {
        const char* name;
        Picture picture;
    } cases[] = {
        {"empty", pictureOf({})},
        {"empty rows between", pictureOf({{{'a', 0x0F, false}}, {}, {}, {{'b', 0x0F, false}}})},
        {"full rows of one blank",
         pictureOf(std::vector<std::vector<Cell>>(25, repeated(80, white)))},
        {"colour changes of each part", pictureOf({{{'a', 0x0F, false},
                                                    {'b', 0x4F, false},
                                                    {'c', 0xCF, false},
                                                    {'d', 0xC4, false},
                                                    {'e', 0x04, false},
                                                    {'f', 0x00, false}}})},
        {"control characters need runs", pictureOf({{{0x01, 0x0E, false},
                                                     {0x1B, 0x0E, false},
                                                     {0x18, 0x0E, false},
                                                     {0x00, 0x0E, false},
                                                     {0x1F, 0x0E, false}}})},
        {"runs of characters and blanks",
         pictureOf({joined({repeated(3, Cell{'=', 0x0F, false}),
                            repeated(4, Cell{'=', 0x0F, false}),
                            repeated(2, white),
                            {{'x', 0x0F, false}},
                            repeated(70, white)}),
                    joined({repeated(40, Cell{0xDB, 0x0C, false}),
                            repeated(40, Cell{0xDB, 0x4C, false})})})},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<std::uint8_t> image = encodeCrunched(test.picture);
        std::vector<Cell> decoded(screenCells, untouched);
        std::vector<Cell> expected(screenCells, untouched);
        drawCrunchedScreen(image.data(), decoded, static_cast<std::uint16_t>(image.size()));
        paintPicture(test.picture, expected);
        EXPECT_EQ(decoded, expected);
        const std::size_t rows = test.picture.rows.size();
        // rowStart is the index of the last row's first cell, so four rows give 3 * 80 = 240. An
        // empty picture is handled apart because the unsigned rows - 1 would wrap.
        EXPECT_EQ(
            drawCrunchedScreen(image.data(), decoded, static_cast<std::uint16_t>(image.size()))
                .rowStart,
            rows == 0 ? 0 : (rows - 1) * screenColumns);
    }
}

TEST(BannerEncodeCrunched, UsesRunsAndOnlyTheColourCodesThatChange) {
    const Picture picture = pictureOf({joined({repeated(50, Cell{' ', 0x0F, false}),
                                               repeated(6, Cell{'=', 0x0F, false}),
                                               {{'a', 0x4F, false}, {'b', 0x4C, false}}})});
    // 0F sets the foreground, and the background needs no code because it starts black. 19 49
    // stands for 50 blanks and 1A 5 '=' for six '=', as the count byte is one less than the run.
    // 14 changes just the background to 4, and 0C just the foreground.
    EXPECT_EQ(encodeCrunched(picture),
              (std::vector<std::uint8_t>{0x0F, 0x19, 49, 0x1A, 5, '=', 0x14, 'a', 0x0C, 'b'}));
}

}  // namespace
}  // namespace banner
