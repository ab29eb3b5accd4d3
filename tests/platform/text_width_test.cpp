// Texts of both kinds: glyphs, widths, cuts, character boundaries, and drawing them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/text_stepper.h"
#include "platform/text_width.h"
#include "platform/utf8.h"

using namespace platform;

namespace {

// 2-, 3- and 4-byte characters, a combining acute after e, and a stray byte at the end.
const std::string mixed =
    "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"
    "e\xCC\x81\xC3";

// Each byte that belongs to no valid character takes one cell of its own, which is why the encoded
// surrogate counts 3 and the overlong pair 2. A combining mark adds nothing unless it has no
// character before it; then it takes a cell. The mixed text adds up as 1 + 1 + 2 + 2 + 1 + 1 = 8.
TEST(TextWidth, CellsAndCutsOfAUtf8Text) {
    struct Case {
        const char* what;
        std::string text;
        int width;
    };
    const Case cases[] = {
        {"ASCII", "abc", 3},
        {"2-byte", "caf\xC3\xA9", 4},
        {"wide 3-byte", "\xE4\xB8\xAD\xE6\x96\x87", 4},
        {"wide 4-byte", "\xF0\x9F\x98\x80", 2},
        {"combining mark", "e\xCC\x81", 1},
        {"two marks", "e\xCC\x81\xCC\xA3", 1},
        {"a mark with nothing before it", "\xCC\x81x", 2},
        {"truncated at the end", "a\xC3", 2},
        {"lone continuation byte", "\x80", 1},
        {"overlong", "\xC0\xAF", 2},
        {"surrogate", "\xED\xA0\x80", 3},
        {"C1 control: U+FFFD", "\xC2\x85", 1},
        {"control bytes keep their glyphs", "\x01\x7F", 2},
        {"mixed", mixed, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(textWidth(TextKind::utf8, c.text), c.width) << c.what;

    struct Fit {
        std::string text;
        int width;
        std::size_t start, end;  // bytes of textFit, offset of textFitEnd
    };
    // The wide pair is 6 bytes and 4 cells. In 3 cells only one of the two fits from either side,
    // so both offsets are 3. In 1 cell neither fits: the start keeps 0 bytes, and the end offset
    // is 6, the text's size, which means an empty tail.
    const Fit fits[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", 3, 3, 3},
        {"\xE4\xB8\xAD\xE6\x96\x87", 1, 0, 6},
        {"\xE4\xB8\xAD\xE6\x96\x87", 4, 6, 0},
        {"ae\xCC\x81"
         "b",
         2, 4, 1},  // the mark stays with its e
        {"ae\xCC\x81"
         "b",
         1, 1, 4},
        {"\xE4\xB8\xAD"
         "x",
         2, 3, 3},
        {"\xE4\xB8\xAD"
         "x",
         1, 0, 3},
        {"abc", 0, 0, 3},
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.text + " in " + std::to_string(f.width));
        EXPECT_EQ(textFit(TextKind::utf8, f.text, f.width), f.start);
        EXPECT_EQ(textFitEnd(TextKind::utf8, f.text, f.width), f.end);
        // The cut has to agree with textFit, so the two cannot come to round a half-fitting wide
        // character differently.
        EXPECT_EQ(cutText(TextKind::utf8, f.text, f.width), f.text.substr(0, f.start));
    }
}

// The same bytes are measured without decoding: the mixed text is 14 cells here against 8 as
// UTF-8. The six-byte text in 4 cells keeps bytes 0 to 3 from the start, or 2 to 5 from the end,
// even though both cuts split a character.
TEST(TextWidth, InAByteTextEveryByteIsACell) {
    EXPECT_EQ(textWidth(TextKind::bytes, "caf\xC3\xA9"), 5);
    EXPECT_EQ(textWidth(TextKind::bytes, mixed), static_cast<int>(mixed.size()));
    EXPECT_EQ(textFit(TextKind::bytes, "\xE4\xB8\xAD\xE6\x96\x87", 4), 4u);
    EXPECT_EQ(textFitEnd(TextKind::bytes, "\xE4\xB8\xAD\xE6\x96\x87", 4), 2u);
    EXPECT_EQ(nextCharStart(TextKind::bytes, "\xC3\xA9", 0), 1u);
    EXPECT_EQ(prevCharStart(TextKind::bytes, "\xC3\xA9", 2), 1u);
    EXPECT_EQ(fitBytes(TextKind::bytes, "\xC3\xA9", 1), 1u);
    const TextUnit u = stepThrough(TextKind::bytes, "\xC3\xA9").unitAt(0);
    EXPECT_EQ(unitGlyph(u), U'\u251C');  // ├, the glyph of 0xC3
    EXPECT_EQ(u.length, 1);
}

TEST(TextWidth, CharacterBoundariesNeverFallInsideASequence) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> bounds;
    };
    // The bounds include 0 and the text's size. In the mixed text the e at 10 and its two-byte
    // mark form one character, so the next bound after 10 is 13, where the stray byte stands.
    const Case cases[] = {
        {"mixed", mixed, {0, 1, 3, 6, 10, 13, 14}},
        {"stray bytes are characters", "a\x80\xE9z", {0, 1, 2, 3, 4}},
        {"a truncated sequence before a letter", "\xE4\xB8z", {0, 1, 2, 3}},
        {"marks at the start", "\xCC\x81\xCC\x81x", {0, 4, 5}},
        {"a mark after a stray byte joins it", "\xE9\xCC\x81", {0, 3}},
        {"a mark after a tab joins it", "\t\xCC\x81y", {0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The walks start from opposite ends and must meet the same bounds. Stepping back is the
        // harder direction, since it has to find where a sequence or a run of marks began.
        std::vector<std::size_t> forward{0}, backward{c.text.size()};
        // The loop ends only because nextCharStart moves forward, on malformed bytes too; the
        // backward loop needs the same progress towards 0.
        for (std::size_t p = 0; p < c.text.size();)
            forward.push_back(p = nextCharStart(TextKind::utf8, c.text, p));
        for (std::size_t p = c.text.size(); p > 0;)
            backward.insert(backward.begin(), p = prevCharStart(TextKind::utf8, c.text, p));
        EXPECT_EQ(forward, c.bounds);
        EXPECT_EQ(backward, c.bounds);
        // Here p also takes offsets inside a character and the end itself. The answer may not lie
        // before p and must be one of the bounds.
        for (std::size_t p = 0; p <= c.text.size(); ++p) {
            std::size_t after = charBoundaryAfter(TextKind::utf8, c.text, p);
            EXPECT_GE(after, p);
            EXPECT_NE(std::find(c.bounds.begin(), c.bounds.end(), after), c.bounds.end()) << p;
        }
    }
    // Byte limits end between code points, marks or not.
    EXPECT_EQ(fitBytes(TextKind::utf8, mixed, 2), 1u);
    // The emoji fills bytes 6 to 9, so a limit of 9 would cut its last byte and the answer falls
    // back to 6.
    EXPECT_EQ(fitBytes(TextKind::utf8, mixed, 9), 6u);
    // Offset 11 lies between the e and its mark. This is no character boundary in the sense of
    // nextCharStart, so a byte limit can part a mark from its letter.
    EXPECT_EQ(fitBytes(TextKind::utf8, mixed, 12), 11u);
    EXPECT_EQ(fitBytes(TextKind::utf8, mixed, 100), mixed.size());
}

// Cells as text: each cell's character and marks, "+" for the right half of a wide one.
std::string cells(const DrawBuffer& b, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Cell& c = b.data()[i];
        // The right half holds a marker value instead of a character, so it must be caught before
        // appendUtf8 sees it.
        if (c.ch == wideTail) {
            out += '+';
            continue;
        }
        appendUtf8(out, c.ch);
        // A zero is an unused mark place and adds nothing to the text.
        for (char32_t m : c.marks())
            if (m) appendUtf8(out, m);
    }
    return out;
}

TEST(TextWidth, DrawingAUtf8Text) {
    struct Case {
        const char* what;
        std::string text;
        int width, skip;
        const char* shown;  // nine cells, drawn from cell 1 over dots
        int drawn;
    };
    // The drawn count is in cells and includes the blank left by a cut wide character. With skip
    // 2, the letter and the left half of the wide character are left out; its right half becomes a
    // blank and b follows, which makes 2 cells.
    const Case cases[] = {
        {"wide characters take two cells",
         "a\xE4\xB8\xAD"
         "b",
         20, 0, ".a中+b....", 4},
        {"a wide character cut by the right end",
         "a\xE4\xB8\xAD"
         "b",
         2, 0, ".a ......", 2},
        {"a wide character cut by the left end",
         "a\xE4\xB8\xAD"
         "b",
         20, 2, ". b......", 2},
        {"skipped whole",
         "a\xE4\xB8\xAD"
         "b",
         20, 3, ".b.......", 1},
        {"combining marks go with their character", "e\xCC\x81\xCC\xA3x", 20, 0,
         ".e\xCC\x81\xCC\xA3x......", 2},
        {"a third mark is dropped", "e\xCC\x81\xCC\xA3\xCC\x80", 20, 0, ".e\xCC\x81\xCC\xA3.......",
         1},
        {"a mark with nothing before it", "\xCC\x81", 20, 0, ". \xCC\x81.......", 1},
        {"a mark on a wide character", "\xE4\xB8\xAD\xCC\x81", 20, 0, ".中\xCC\x81+......", 2},
        {"emoji", "\xF0\x9F\x98\x80!", 20, 0, ".😀+!.....", 3},
        {"a code point not to be shown", "\xC2\x85", 20, 0, ".\xEF\xBF\xBD.......", 1},
        {"stray bytes show their glyphs", "caf\xE9", 20, 0, ".cafΘ....", 4},
        {"control bytes show their glyphs", "\x01\x0F", 20, 0, ".☺☼......", 2},
        {"cut to the width", "abcdefghijk", 3, 0, ".abc.....", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawBuffer b;
        // The dots show which cells the drawing left alone, on both sides of the text.
        b.moveChar(0, '.', 0x07, 9);
        EXPECT_EQ(b.moveText(TextKind::utf8, 1, c.text, 0x1E, c.width, c.skip), c.drawn);
        EXPECT_EQ(cells(b, 9), c.shown);
        // Cell 1 is the first one drawn, so it must have the new attribute even where it holds a
        // blank or a mark without a letter.
        EXPECT_EQ(b.data()[1].attr, 0x1E);
    }
}

TEST(TextWidth, DrawingAByteTextGivesEachByteItsGlyph) {
    // The second buffer is filled by moveStr and serves as the expected result.
    DrawBuffer b, designed;
    const std::string text = "caf\xC3\xA9 \xE4\xB8\xAD";
    EXPECT_EQ(b.moveText(TextKind::bytes, 0, text, 0x07), static_cast<int>(text.size()));
    designed.moveStr(0, text, 0x07);
    // The text fills 9 cells; comparing 12 also shows that moveText wrote nothing just past its
    // end.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b.data()[i], designed.data()[i]) << i;
}

TEST(TextWidth, AMarkPutOnARightHalfGoesToItsCharacter) {
    DrawBuffer b;
    b.putUnicode(0, U'\u4E2D', 2);
    // Width 0 says the code point is a mark. Column 1 holds the right half, so the mark has to go
    // to column 0 and leave the right half as it was.
    b.putUnicode(1, U'\u0301', 0);
    EXPECT_EQ(b.data()[0].mark0, U'\u0301');
    EXPECT_EQ(b.data()[1].ch, wideTail);
    b.putUnicode(4, U'\u4E2D', 2);  // no right half left at the buffer's end would be a blank
    EXPECT_EQ(b.data()[4].ch, U'\u4E2D');
    // In the last column there is no cell for a right half, so a blank is stored and no wide
    // character is left without its tail.
    b.putUnicode(DrawBuffer::maxWidth - 1, U'\u4E2D', 2);
    EXPECT_EQ(b.data()[DrawBuffer::maxWidth - 1].ch, U' ');
}

// A cell is one packed word: each field must keep its whole range, and equality must see
// every one of them.
TEST(TextWidth, ACellKeepsTwoMarksFromTheFirstTwoPlanesAndComparesEveryField) {
    DrawBuffer b;
    b.putUnicode(0, U'e', 1);
    // Of the four marks the first and third are kept. U+1D165 needs 17 bits, so it also shows that
    // the second place holds more than 16.
    for (char32_t mark : {U'\u0301', U'\U000E0100', U'\U0001D165', U'\u0327'})
        b.putUnicode(0, mark, 0);
    EXPECT_EQ(b.data()[0].marks(), (std::array<char32_t, 2>{0x301, 0x1D165}))
        << "a plane-14 selector takes no place; a third mark is not kept";
    EXPECT_EQ(b.data()[0].ch, U'e');

    // A cell with its attribute bits all set and no marks is the base from which one field at a
    // time is changed.
    const Cell full{wideTail, 0xFF, {}};
    EXPECT_EQ(full.ch, wideTail);
    EXPECT_EQ(full.attr, 0xFF);
    Cell c = full;
    c.attr = 0x7F;
    EXPECT_FALSE(c == full);
    c = full;
    // This is the highest code point of the second plane, with all 17 bits set.
    c.mark1 = 0x1FFFF;
    EXPECT_FALSE(c == full);
    EXPECT_EQ(c.mark1, 0x1FFFFu);
    // Clearing the mark must restore equality; a bit spilled into another field would keep the
    // cells different.
    c.mark1 = 0;
    EXPECT_TRUE(c == full);
    c.ch = U'\U0010FFFF';
    EXPECT_FALSE(c == full);
    EXPECT_EQ(c.ch, U'\U0010FFFF');
}

}  // namespace
