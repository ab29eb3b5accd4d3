// The one character stepper: both kinds of text over any store of bytes, the kind a text is,
// and texts carried from one kind to the other.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_stepper.h"

using namespace platform;

namespace {

// A text held in two pieces with a hole between them, as an editor's gap buffer holds it.
struct SplitBytes {
    std::string front, back;
    std::size_t size() const { return front.size() + back.size(); }
    std::uint8_t at(std::size_t i) const {
        return static_cast<std::uint8_t>(i < front.size() ? front[i] : back[i - front.size()]);
    }
    const std::uint8_t* piece(std::size_t i, std::size_t& count) const {
        const bool inFront = i < front.size();
        count = inFront ? front.size() - i : size() - i;
        const char* b = inFront ? front.data() + i : back.data() + (i - front.size());
        return reinterpret_cast<const std::uint8_t*>(b);
    }
};

template <class Bytes>
std::vector<std::size_t> forward(const TextStepper<Bytes>& t) {
    std::vector<std::size_t> stops{0};
    for (std::size_t p = 0; p < t.size();) stops.push_back(p = t.next(p));
    return stops;
}

template <class Bytes>
std::vector<std::size_t> backward(const TextStepper<Bytes>& t) {
    std::vector<std::size_t> stops{t.size()};
    for (std::size_t p = t.size(); p > 0;) stops.insert(stops.begin(), p = t.prev(p));
    return stops;
}

TEST(TextStepper, EachKindStepsTheSameBytesByItsOwnCharacters) {
    struct Case {
        const char* what;
        std::string text;
        TextKind kind;
        std::vector<std::size_t> stops;
    };
    const std::string acute = "\xCC\x81";
    const auto marks = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += acute;
        return s;
    };
    const Case cases[] = {
        {"a byte text: every byte", "a\xC3\xA9" + acute, TextKind::bytes, {0, 1, 2, 3, 4, 5}},
        {"UTF-8: sequences with their marks",
         "a\xC3\xA9" + acute + "\xE4\xB8\xAD",
         TextKind::utf8,
         {0, 1, 5, 8}},
        {"UTF-8: stray bytes step alone and take marks",
         "\xFF" + acute + "\x80",
         TextKind::utf8,
         {0, 3, 4}},
        {"UTF-8: no mark joins a line end",
         "\r" + acute + "\n" + acute + acute,
         TextKind::utf8,
         {0, 1, 3, 4, 8}},
        {"UTF-8: a tab takes marks like any character", "\t" + acute, TextKind::utf8, {0, 3}},
        {"UTF-8: a character takes 30 marks, further ones are characters of 31",
         "a" + marks(70),
         TextKind::utf8,
         {0, 61, 123, 141}},
        {"UTF-8: marks after a line end make characters of 31",
         "\n" + marks(65),
         TextKind::utf8,
         {0, 1, 63, 125, 131}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto whole = stepThrough(c.kind, c.text);
        EXPECT_EQ(forward(whole), c.stops);
        EXPECT_EQ(backward(whole), c.stops);
        // Split anywhere, the bytes step exactly as they do in one piece.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            const TextStepper<SplitBytes> split(
                c.kind, SplitBytes{c.text.substr(0, cut), c.text.substr(cut)});
            EXPECT_EQ(forward(split), c.stops) << "cut at " << cut;
            EXPECT_EQ(backward(split), c.stops) << "cut at " << cut;
        }
    }
}

// The run of plain characters from a character start, found by stepping one character at a
// time: each one byte long and one cell wide, showing its own byte.
template <class Bytes>
std::size_t steppedPlainEnd(const TextStepper<Bytes>& t, std::size_t pos, std::size_t most) {
    std::size_t end = pos;
    while (end < t.size() && end - pos < most) {
        const TextChar c = t.charAt(end);
        if (c.end != end + 1 || c.base.byte || c.base.cp < 0x20 || c.base.cp > 0x7E) break;
        end = c.end;
    }
    return end;
}

TEST(TextStepper, APlainRunEndsWhereStepsByCharacterFindItsEnd) {
    const std::string acute = "\xCC\x81";
    const std::string texts[] = {
        "plain text, all of it printable ~",
        "ab\tcd",  // a tab takes cells to its stop
        "ab\x01\x7F\x1B"
        "cd",  // control bytes show glyphs
        "ab\xE4\xB8\xAD"
        "cd",                          // a wide character
        "abc" + acute + "de" + acute,  // a mark joins the byte before it
        "ab\xC3\xA9"
        "cd",  // a lead byte below any mark's
        "ab\xFF\x80"
        "cd",          // stray bytes
        "ab\rcd\ne",   // line ends
        acute + "ab",  // a mark standing alone
        // Eight bytes at a time, each kind of byte that ends a run somewhere inside a word.
        "abcdefghijk\x7Flmnopqrstu\x1Fvwxyz012345\xFF"
        "ABCDEFGHIJKLMN\t~~~~~~~~~~~~~~" +
            acute,
    };
    for (const std::string& text : texts) {
        for (const TextKind kind : {TextKind::bytes, TextKind::utf8}) {
            SCOPED_TRACE(testing::Message()
                         << text << (kind == TextKind::utf8 ? " utf8" : " bytes"));
            const auto whole = stepThrough(kind, text);
            // Split anywhere (cut 0: in one piece), the run ends where the steps end.
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                const TextStepper<SplitBytes> split(
                    kind, SplitBytes{text.substr(0, cut), text.substr(cut)});
                for (const std::size_t pos : forward(whole)) {
                    for (std::size_t most = 0; most <= text.size() + 1; ++most) {
                        const std::size_t expected = steppedPlainEnd(whole, pos, most);
                        ASSERT_EQ(whole.plainEnd(pos, most), expected);
                        ASSERT_EQ(split.plainEnd(pos, most), expected)
                            << pos << " " << most << " cut " << cut;
                    }
                }
            }
        }
    }
}

TEST(TextStepper, ALineOfTwentyThousandMarksStepsInCharactersOfThirtyOne) {
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "\xCC\x81";
    const auto t = stepThrough(TextKind::utf8, line);
    // 20,000 marks are 645 characters of 31 and one of 5, the same both ways.
    const std::vector<std::size_t> stops = forward(t);
    ASSERT_EQ(stops.size(), 647u);
    for (std::size_t i = 1; i + 1 < stops.size(); ++i) ASSERT_EQ(stops[i] - stops[i - 1], 62u);
    EXPECT_EQ(stops.back() - stops[stops.size() - 2], 10u);
    EXPECT_EQ(backward(t), stops);
    EXPECT_EQ(t.prev(line.size() - 2), line.size() - 10);  // inside the last character
    EXPECT_TRUE(t.startsChar(62));
    EXPECT_FALSE(t.startsChar(60));
}

TEST(TextStepper, UnitsShowTheirGlyphsInTheirCells) {
    struct Case {
        std::string bytes;
        TextKind kind;
        char32_t glyph;
        int cells;
    };
    const Case cases[] = {
        {"a", TextKind::utf8, U'a', 1},
        {"\x01", TextKind::utf8, U'☺', 1},           // control bytes keep their glyphs
        {"\x82", TextKind::bytes, U'é', 1},          // a byte text's byte
        {"\x82", TextKind::utf8, U'é', 1},           // a stray byte, the same character
        {"\xE4\xB8\xAD", TextKind::utf8, U'中', 2},  // wide
        {"\xCC\x81", TextKind::utf8, U' ', 1},       // a mark standing alone, on a blank
        {"\xC2\x85", TextKind::utf8, 0xFFFD, 1},     // never sent to a terminal raw
    };
    for (const Case& c : cases) {
        const TextUnit u = stepThrough(c.kind, c.bytes).unitAt(0);
        EXPECT_EQ(u.length, c.bytes.size()) << c.bytes;
        EXPECT_EQ(unitGlyph(u), c.glyph) << c.bytes;
        EXPECT_EQ(unitCells(u), c.cells) << c.bytes;
    }
}

TEST(TextStepper, ALoadedTextIsUtf8OnlyWhenWellFormedInAUtf8Locale) {
    const std::string ascii(40, 'a');
    EXPECT_EQ(textKindOf(TextKind::utf8, ""), TextKind::utf8);
    EXPECT_EQ(textKindOf(TextKind::utf8, ascii + "\xC3\xA9" + ascii), TextKind::utf8);
    EXPECT_EQ(textKindOf(TextKind::utf8, ascii + "\xFF"), TextKind::bytes);
    EXPECT_EQ(textKindOf(TextKind::utf8, ascii + "\xC3"), TextKind::bytes);
    EXPECT_EQ(textKindOf(TextKind::bytes, "\xC3\xA9"), TextKind::bytes);
    EXPECT_EQ(textKindOf(TextKind::bytes, ""), TextKind::bytes);
}

TEST(TextStepper, TextsCrossKindsThroughTheCodePage) {
    struct Case {
        const char* what;
        std::string text;
        TextKind from, to;
        std::string converted;
        bool whole;
    };
    const Case cases[] = {
        {"bytes stay bytes", "caf\x82\xFF\r\n", TextKind::bytes, TextKind::bytes, "caf\x82\xFF\r\n",
         true},
        {"bytes become their glyphs", "caf\x82\t\x01", TextKind::bytes, TextKind::utf8,
         "café\t\x01", true},
        {"UTF-8 keeps well-formed sequences", "é\xFF中", TextKind::utf8, TextKind::utf8, "é中",
         false},
        {"UTF-8 maps to the table", "é±\r\n", TextKind::utf8, TextKind::bytes, "\x82\xF1\r\n",
         true},
        {"a character without a byte is left out", "x中y", TextKind::utf8, TextKind::bytes, "xy",
         false},
        {"a control glyph never becomes a control", "§", TextKind::utf8, TextKind::bytes, "",
         false},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(convertText(c.text, c.from, c.to, out), c.whole) << c.what;
        EXPECT_EQ(out, c.converted) << c.what;
    }
    // As shown, every byte of its own is its glyph, in either kind.
    EXPECT_EQ(shownAsUtf8(TextKind::bytes, "caf\x82"), "café");
    EXPECT_EQ(shownAsUtf8(TextKind::utf8, "é\x82"), "éé");
}

}  // namespace
