/*
 * Decodes the stored banner frames and checks them in two ways: against the picture files they are
 * meant to match, and against facts about the drawing that hold without those files. Each frame is
 * decoded alone onto a buffer of marker cells, which keeps a blank that was drawn apart from a
 * cell that was never written. Later tests compare the frames with the first one, in which the
 * drop is not there yet, to follow the drop down column 54.
 */
#include "frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crunched.h"
#include "picture.h"
#include "screen_text.h"

namespace banner {
namespace {

using testing::describeScreen;
using testing::rowText;

constexpr Cell untouched{'~', 0x5A, true};

struct Decoded {
    std::vector<Cell> cells = std::vector<Cell>(screenCells + screenColumns, untouched);
    CrunchedEnd end;

    // The screen is the first 2000 cells; one more row behind it catches overruns.
    std::span<const Cell> screen() const { return std::span(cells).first(screenCells); }
    // Does no range check. Row 25 is valid too and reaches the spare row behind the screen.
    const Cell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row * screenColumns + column)];
    }
    // As the user sees it after a clear: unwritten cells are blanks.
    std::vector<Cell> visible() const {
        std::vector<Cell> shown(cells.begin(), cells.begin() + screenCells);
        // Needed where text is compared, since an unwritten cell would otherwise read as '~' and
        // not as a space.
        std::replace(shown.begin(), shown.end(), untouched, blankCell);
        return shown;
    }
    bool written(int row, int column) const { return at(row, column) != untouched; }
    // Gives '~' for an unwritten cell, so a test that expects ' ' here also demands that the blank
    // was drawn.
    char character(int row, int column) const {
        return static_cast<char>(at(row, column).character);
    }
};

Decoded decode(const BannerFrame& frame) {
    Decoded decoded;
    // The decoder is given the screen without the spare row, so that row must still hold markers
    // afterwards.
    decoded.end =
        drawCrunchedScreen(frame.image.data(), std::span(decoded.cells).first(screenCells),
                           static_cast<std::uint16_t>(frame.image.size()));
    return decoded;
}

// Keeps the order of bannerFrames, so index 0 is the first frame, which the drop tests use as
// their base.
std::vector<Decoded> decodeAll() {
    std::vector<Decoded> all;
    for (const BannerFrame& frame : bannerFrames) all.push_back(decode(frame));
    return all;
}

std::string readPictureFile(std::size_t frame) {
    // Files are numbered from 1, so frame 0 is read from frame1.txt. One that cannot be opened
    // gives an empty string without any error here.
    std::ifstream file(
        std::string(BANNER_FRAMES_DIR) + "/frame" + std::to_string(frame + 1) + ".txt",
        std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

TEST(BannerFrames, StoredImagesDecodeToTheirPictures) {
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const PictureParse parsed = parsePicture(readPictureFile(frame));
        ASSERT_TRUE(parsed.picture) << parsed.error;
        // Cells the picture does not paint stay markers, so the image must leave the same cells
        // unwritten; a drawn blank in their place is a difference.
        std::vector<Cell> expected(screenCells, untouched);
        paintPicture(*parsed.picture, expected);
        const Decoded decoded = decode(bannerFrames[frame]);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.cells.begin()))
            << "picture:" << describeScreen(expected)
            << "decoded:" << describeScreen(decoded.screen());
        EXPECT_EQ(bannerFrames[frame].waitMilliseconds, parsed.picture->waitMilliseconds);
    }
}

TEST(BannerFrames, WaitAfterEachFrame) {
    // One wait per frame, in order. A shorter list would still compile and be filled up with
    // zeros, so it has to grow along with the frames.
    const int waits[bannerFrameCount] = {100, 90, 80, 70, 70, 70, 70};
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        EXPECT_EQ(bannerFrames[frame].waitMilliseconds, waits[frame]) << "frame " << frame + 1;
    }
}

TEST(BannerFrames, EachFitsTheScreenReachesRow23AndKeepsToSixtyColumns) {
    const std::vector<Decoded> frames = decodeAll();
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const Decoded& decoded = frames[frame];
        ASSERT_FALSE(bannerFrames[frame].image.empty());
        // decode() passes the size as 16 bits; a longer image would lose its upper bits and be
        // decoded only in part.
        EXPECT_LE(bannerFrames[frame].image.size(), 0xFFFFu);
        EXPECT_EQ(bannerFrames[frame].image.front(), 0x0F) << "starts in bright white";
        // Each row code adds 80 to the row start whatever was drawn between, so 23 of them give
        // 1840.
        EXPECT_EQ(decoded.end.rowStart, std::size_t{23} * screenColumns) << "23 row codes";
        for (int column = 0; column < screenColumns; ++column) {
            // Row 25 is the spare row behind the screen.
            EXPECT_FALSE(decoded.written(screenRows, column)) << "past the screen";
            EXPECT_FALSE(decoded.written(24, column)) << "row 24";
        }
        for (int row = 0; row < screenRows; ++row) {
            for (int column = 60; column < screenColumns; ++column) {
                EXPECT_FALSE(decoded.written(row, column))
                    << "row " << row << ", column " << column;
            }
        }
    }
}

TEST(BannerFrames, LeftPartShowsItsTextsBoxAndArrowsInEveryFrame) {
    const std::vector<Decoded> frames = decodeAll();
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1) + describeScreen(frames[frame].screen()));
        const Decoded& decoded = frames[frame];
        // Texts are read from this copy with blanks filled in; the box below is read from the
        // decoded cells, where '~' means not written.
        const std::vector<Cell> screen = decoded.visible();
        EXPECT_EQ(rowText(screen, 3, 13, 27), "THiS FiLE WAS COURiERED BY:");
        EXPECT_EQ(rowText(screen, 13, 14, 22), "|_/ FeNNeLBaY COURiERS");
        for (int row = 4; row <= 13; ++row) {
            // The arrows stand on rows 7 to 11 only, in the four columns on either side of the
            // box; its other rows must have blanks there.
            const bool arrows = row >= 7 && row <= 11;
            EXPECT_EQ(rowText(screen, row, 10, 4), arrows ? "<===" : "    ") << "row " << row;
            EXPECT_EQ(rowText(screen, row, 39, 4), arrows ? "===>" : "    ") << "row " << row;
        }

        // The box: only outline characters, bounded by rows 4-13 and columns 14-38,
        // with its right edge straight and its top-left corner cut by a slant.
        int top = 99, bottom = -1, left = 99, right = -1;
        // Measures the box from the characters found. The limits start at 99 and -1, so a box that
        // is missing altogether fails the four checks after the loop. Row 14 is scanned as well,
        // to catch an outline that goes on below row 13.
        for (int row = 3; row <= 14; ++row) {
            for (int column = 14; column <= 38; ++column) {
                const char shown = decoded.character(row, column);
                // The words in the bottom edge, after its first four columns, are not outline
                // characters.
                const bool caption = row == 13 && column >= 18 && column <= 35;
                const bool heading = row == 3;
                if (shown == ' ' || shown == '~' || caption || heading) continue;
                EXPECT_NE(std::string("|_/").find(shown), std::string::npos)
                    << "row " << row << ", column " << column << ": '" << shown << "'";
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
        EXPECT_EQ(top, 4);
        EXPECT_EQ(bottom, 13);
        EXPECT_EQ(left, 14);
        EXPECT_EQ(right, 38);
        for (int row = 5; row <= 13; ++row) EXPECT_EQ(decoded.character(row, 38), '|') << row;
        // The left edge is upright only from row 7 on, because the slant takes rows 5 and 6, with
        // '/' in column 16 and then 15.
        for (int row = 7; row <= 13; ++row) EXPECT_EQ(decoded.character(row, 14), '|') << row;
        // The cut corner must be a drawn blank; an unwritten cell would give '~'.
        EXPECT_EQ(decoded.character(4, 14), ' ');
        EXPECT_EQ(decoded.character(5, 16), '/');
        EXPECT_EQ(decoded.character(6, 15), '/');
        EXPECT_EQ(decoded.character(4, 30), '_');

        // Everything left of the figure is bright white on black, and nothing of the
        // left part lies outside rows 3 to 13.
        for (int row = 0; row < 24; ++row) {
            // Stops at column 50, as the figure begins in column 51.
            for (int column = 0; column <= 50; ++column) {
                const Cell& cell = decoded.at(row, column);
                if (cell == untouched) continue;
                EXPECT_EQ(cell.attribute, 0x0F) << "row " << row << ", column " << column;
                // Blanks are allowed here because a frame may have to draw its way across to the
                // drop.
                if (row < 3 || row > 13) {
                    EXPECT_EQ(cell.character, ' ') << row << "," << column;
                }
            }
        }
    }
}

// The rows of column 54 in which `frame` differs from the drop-less first frame.
std::vector<int> dropRows(const Decoded& frame, const Decoded& first) {
    // Compares whole cells, so a change of colour alone counts as well. Rows come out in ascending
    // order, which lets callers take the last one as the lowest piece.
    std::vector<int> rows;
    for (int row = 0; row < screenRows; ++row) {
        if (frame.at(row, 54) != first.at(row, 54)) rows.push_back(row);
    }
    return rows;
}

TEST(BannerFrames, OnlyTheDropInColumn54ChangesFromFrameToFrame) {
    const std::vector<Decoded> frames = decodeAll();
    const Decoded& first = frames[0];
    for (std::size_t frame = 1; frame < bannerFrameCount; ++frame) {
        for (int row = 0; row < screenRows; ++row) {
            for (int column = 0; column < screenColumns; ++column) {
                if (column == 54) continue;
                // A drop cell below the left part's rows needs blanks before it.
                const Cell& here = frames[frame].at(row, column);
                const Cell& there = first.at(row, column);
                if (here == there) continue;
                // A row code lands in column 0, so reaching column 54 on an otherwise empty row
                // takes a run of blanks that the first frame may lack. Such a blank and an
                // unwritten cell count as equal, but only to the left of the drop; to its right
                // the cells must be identical.
                const bool blankFill = column < 54 &&
                                       (here == untouched || here.character == ' ') &&
                                       (there == untouched || there.character == ' ');
                EXPECT_TRUE(blankFill)
                    << "frame " << frame + 1 << ", row " << row << ", column " << column;
            }
        }
    }
}

TEST(BannerFrames, FigureIsRedHalfBlocksInRowsZeroAndOne) {
    const std::vector<Decoded> frames = decodeAll();
    const std::set<std::uint8_t> figureAttributes = {0x04, 0x4C};
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        std::set<std::uint8_t> used;
        bool halfBlocks = false;
        for (int row = 0; row <= 1; ++row) {
            for (int column = 51; column <= 59; ++column) {
                const Cell& cell = frames[frame].at(row, column);
                // Column 54 is left out because the drop changes it from frame to frame.
                if (cell == untouched || cell.character == ' ' || column == 54) continue;
                used.insert(cell.attribute);
                halfBlocks = halfBlocks || cell.character == 0xDC || cell.character == 0xDF;
            }
        }
        // Equal sets mean that both colours occur in every frame and no third one does.
        EXPECT_EQ(used, figureAttributes) << "frame " << frame + 1;
        EXPECT_TRUE(halfBlocks) << "frame " << frame + 1;
    }
}

TEST(BannerFrames, DropFormsAndFalls) {
    const std::vector<Decoded> frames = decodeAll();
    // Lists the changed rows of the first four frames in full; lowestPiece covers the three after
    // them, so frame index 4 uses its entry 0. The two together must have an entry for each frame,
    // or the lookup runs past the end.
    const std::vector<std::vector<int>> expectedRows = {{}, {2}, {1, 2, 3}, {1, 2, 3, 4, 5, 6}};
    const int lowestPiece[] = {11, 15, 20};
    const std::set<std::uint8_t> dropAttributes = {0x04, 0x0C, 0x4C};
    const std::set<std::uint8_t> dropCharacters = {0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xB0,
                                                   0xB1, 0xB2, 0xF9, 0xFA, 0xFE};
    for (std::size_t frame = 0; frame < bannerFrameCount; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const std::vector<int> rows = dropRows(frames[frame], frames[0]);
        if (frame < expectedRows.size()) {
            EXPECT_EQ(rows, expectedRows[frame]);
        } else {
            // Has to stop the test, since front() and back() need at least one row.
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back(), lowestPiece[frame - expectedRows.size()]);
            EXPECT_EQ(rows.front(), 1) << "the stream still leaves the figure";
            int pieces = 1;
            // Each gap in the row numbers starts a new piece: rows 1, 2, 5, 9 have gaps before 5
            // and before 9, which makes three.
            for (std::size_t i = 1; i < rows.size(); ++i) pieces += rows[i] != rows[i - 1] + 1;
            EXPECT_GE(pieces, 3) << "a stream breaking up";
        }
        for (const int row : rows) {
            const Cell& cell = frames[frame].at(row, 54);
            // A cell that this frame left unwritten fails too, as neither the marker's attribute
            // nor its character is in the sets.
            EXPECT_TRUE(dropAttributes.contains(cell.attribute)) << "row " << row;
            EXPECT_TRUE(dropCharacters.contains(cell.character)) << "row " << row;
        }
    }
}

}  // namespace
}  // namespace banner
