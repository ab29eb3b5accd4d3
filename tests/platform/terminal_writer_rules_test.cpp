// The writer's rules one by one: from a screen the terminal shows, the next frame (and the
// scrolls the views announced) gives exactly these bytes, on this description. Each result is
// also checked on libvterm, so a rule that saves bytes by drawing wrongly fails too.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "../support/vterm_model.h"
#include "platform/input_decoder.h"
#include "terminal_caps.h"
#include "terminal_writer.h"

namespace platform {
namespace {

constexpr Point size{20, 5};
constexpr std::uint8_t text = 0x1E, frame = 0x1F, bar = 0x31, grey = 0x70;

// A window: frame rows 0 and 4 and column 0, text in columns 1-18, a scroll bar in column 19.
void window(ScreenBuffer& s, const std::vector<std::string>& rows) {
    for (int x = 0; x < size.x; ++x) s.put(x, 0, {U'═', frame}), s.put(x, 4, {U'═', frame});
    for (int y = 1; y < 4; ++y) {
        s.put(0, y, {U'║', frame});
        s.put(19, y, {U'▒', bar});
        const std::string& r = y - 1 < static_cast<int>(rows.size()) ? rows[y - 1] : "";
        for (int x = 1; x < 19; ++x)
            s.put(x, y,
                  {x - 1 < static_cast<int>(r.size()) ? static_cast<char32_t>(r[x - 1]) : U' ',
                   text});
    }
}

void put(ScreenBuffer& s, int x, int y, std::string_view t, std::uint8_t attr) {
    for (char c : t) s.put(x++, y, {static_cast<char32_t>(c), attr});
}

void blank(ScreenBuffer& s, std::uint8_t attr) {
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) s.put(x, y, {U' ', attr});
}

CursorState at(int x, int y) { return {{x, y}, true, false}; }

struct Rule {
    const char* what;
    const char* term;
    bool margins;
    std::function<void(ScreenBuffer&)> before, after;  // `after` changes what `before` drew
    CursorState cursorBefore, cursor;
    std::string bytes;
};

const std::vector<std::string> three{"alpha brook", "cinder delta", "ember fable"};
const std::vector<std::string> shifted{"cinder delta", "ember fable", "granite"};

const Rule rules[] = {
    // Cursor motion: the cheapest the description offers; of equals the first.
    {"along the row: the column (HPA)", "xterm-256color", false,
     [](ScreenBuffer& s) { window(s, three); }, [](ScreenBuffer&) {}, at(15, 1), at(2, 1),
     "\x1b[3G"},
    {"right: by a count (CUF)", "xterm-256color", false, [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer&) {}, at(1, 1), at(9, 1), "\x1b[8C"},
    {"without HPA: right by a count", "vt100", false, [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer&) {}, at(1, 1), at(9, 1), "\x1b[8C"},
    {"one left: a backspace", "xterm-256color", false, [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer&) {}, at(9, 1), at(8, 1), "\b"},
    {"down in the column: line feeds", "xterm-256color", false,
     [](ScreenBuffer& s) { window(s, three); }, [](ScreenBuffer&) {}, at(4, 1), at(4, 3), "\n\n"},
    {"elsewhere: the cursor addressed", "xterm-256color", false,
     [](ScreenBuffer& s) { window(s, three); }, [](ScreenBuffer&) {}, at(17, 3), at(2, 1),
     "\x1b[2;3H"},
    {"across cells it shows in the pen it has: printed again", "xterm-256color", false,
     [](ScreenBuffer& s) {
         blank(s, grey);
         put(s, 1, 1, "alpha", grey);
     },
     [](ScreenBuffer& s) { put(s, 4, 1, "H", grey); }, at(1, 1), at(5, 1), "alpH"},
    // The rendition: only what changes; a blank only its background.
    {"colours together in one SGR", "xterm-256color", false,
     [](ScreenBuffer& s) { blank(s, grey); }, [](ScreenBuffer& s) { put(s, 3, 2, "x", 0x4E); },
     at(0, 0), at(4, 2), "\x1b[3;4H\x1b[93;41mx"},
    {"a blank needs only its background", "xterm-256color", false,
     [](ScreenBuffer& s) {
         blank(s, grey);
         put(s, 3, 2, "x", 0x1E);
     },
     [](ScreenBuffer& s) { put(s, 3, 2, "  ", 0x10); }, at(0, 0), at(5, 2), "\x1b[3;4H\x1b[44m  "},
    {"monochrome: attributes off by the full reset", "vt100", false,
     [](ScreenBuffer& s) {
         blank(s, 0x07);
         put(s, 2, 1, "ab", 0x0F);
     },
     [](ScreenBuffer& s) { put(s, 2, 1, "c", 0x07); }, at(19, 4), at(3, 1), "\x1b[2;3H\x1b[mc"},
    // Erasing: to the row's end, or a count of cells; only where blanks take the background.
    {"the rest of a row: EL", "xterm-256color", false,
     [](ScreenBuffer& s) {
         blank(s, grey);
         put(s, 2, 2, "some words here", grey);
     },
     [](ScreenBuffer& s) { put(s, 2, 2, "               ", grey); }, at(0, 0), at(0, 0),
     "\x1b"
     "7\x1b[3;3H\x1b[K\x1b"
     "8"},
    {"blanks inside a row: ECH and a move past", "xterm-256color", false,
     [](ScreenBuffer& s) {
         blank(s, grey);
         put(s, 2, 2, "somewordsinarow!", grey);
     },
     [](ScreenBuffer& s) { put(s, 2, 2, "               ", grey); }, at(0, 0), at(0, 0),
     "\x1b"
     "7\x1b[3;3H\x1b[15X\x1b"
     "8"},
    {"no erasing in the background (tmux): blanks printed", "tmux-256color", false,
     [](ScreenBuffer& s) {
         blank(s, 0x17);
         put(s, 2, 2, "some words", 0x17);
     },
     [](ScreenBuffer& s) { put(s, 2, 2, "          ", 0x17); }, at(0, 0), at(0, 0),
     "\x1b"
     "7\x1b[3;3H          \x1b"
     "8"},
    // Runs of one character: the character and REP, where the description has it and it pays.
    {"a run of one character: REP", "xterm-256color", false,
     [](ScreenBuffer& s) { blank(s, grey); },
     [](ScreenBuffer& s) {
         for (int x = 2; x < 14; ++x) s.put(x, 2, {U'═', grey});
     },
     at(19, 4), at(19, 4),
     "\x1b"
     "7\x1b[3;3H═\x1b[11b\x1b"
     "8"},
    {"runs to the rows' ends: on from the wrap by a carriage return", "xterm-256color", false,
     [](ScreenBuffer& s) { blank(s, grey); },
     [](ScreenBuffer& s) {
         for (int y = 2; y < 4; ++y)
             for (int x = 0; x < size.x; ++x) s.put(x, y, {U'▒', 0x71});
     },
     at(19, 4), at(19, 4),
     "\x1b"
     "7\x1b[A\r\x1b[34m▒\x1b[19b\r\x1b[A▒\x1b[19b\r\x1b"
     "8"},
    {"too short to pay: printed", "xterm-256color", false, [](ScreenBuffer& s) { blank(s, grey); },
     [](ScreenBuffer& s) { put(s, 2, 2, "aaaa", grey); }, at(19, 4), at(19, 4),
     "\x1b"
     "7\x1b[3;3Haaaa\x1b"
     "8"},
    {"no REP in the description (tmux): printed", "tmux-256color", false,
     [](ScreenBuffer& s) { blank(s, grey); },
     [](ScreenBuffer& s) {
         for (int x = 2; x < 14; ++x) s.put(x, 2, {U'═', grey});
     },
     at(19, 4), at(19, 4),
     "\x1b"
     "7\x1b[3;3H════════════\x1b"
     "8"},
    // Text: a stretch of narrow characters in one rendition printed in one go, up to whatever
    // else a cell needs (a repeat, an erase, another rendition, a wide character's other half
    // on the terminal, the place the cursor is saved at).
    {"words with blanks between, a pair of letters, another rendition", "xterm-256color", false,
     [](ScreenBuffer& s) { blank(s, grey); },
     [](ScreenBuffer& s) {
         put(s, 1, 2, "a cat ", grey), put(s, 7, 2, "sells", 0x74), put(s, 12, 2, " ox  go", grey);
     },
     at(19, 4), at(19, 4), "\x1b[3;2Ha cat \x1b[31msells \x1b[30mox  go\n\n"},
    {"over a wide character on the terminal: its other half drawn again", "xterm-256color", false,
     [](ScreenBuffer& s) {
         blank(s, grey);
         s.put(6, 1, {U'広', grey}), s.put(7, 1, {wideTail, grey});
         s.put(10, 1, {U'広', grey}), s.put(11, 1, {wideTail, grey});
     },
     [](ScreenBuffer& s) { put(s, 2, 1, "abcdef", grey), put(s, 11, 1, "xyz", grey); }, at(19, 4),
     at(19, 4),
     "\x1b"
     "7\x1b[2;3Habcdef   xyz\x1b"
     "8"},
    {"the cursor's place inside the stretch: saved there", "xterm-256color", false,
     [](ScreenBuffer& s) { blank(s, grey); },
     [](ScreenBuffer& s) { put(s, 2, 3, "abcdefgh", grey); }, at(19, 4), at(5, 3),
     "\x1b[4;3Habc\x1b"
     "7defgh\x1b"
     "8"},
    {"to the wrapping column and at the margin", "xterm-256color", true,
     [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer& s) {
         window(s, {"xalpha brook", "cinder delta", "ember fable"});
         put(s, 1, 2, "abcdefghijklmnopq", text), put(s, 12, 4, "last row", 0x1F);
     },
     at(1, 1), at(2, 1),
     "\x1b[?69h\x1b[1;19s\x1b[2;2H\x1b[1@\x1b[93mx\x1b"
     "7\n\babcdefghijklmnopq\n\n\x1b[6D\x1b[97mlast ro\r\x1b[20Gw\r\x1b"
     "8"},
    // Characters shifted in a row: inserted where the row's cells move right.
    {"typed at a line's start: ICH inside margins up to the bar", "xterm-256color", true,
     [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer& s) {
         window(s, {"xalpha brook", "cinder delta", "ember fable"});
     },
     at(1, 1), at(2, 1), "\x1b[?69h\x1b[1;19s\x1b[2;2H\x1b[1@\x1b[93mx"},
    {"without margins: a pair of shifts keeps the bar", "xterm-256color", false,
     [](ScreenBuffer& s) {
         window(s, {"alpha brook cinder", "", ""});
     },
     [](ScreenBuffer& s) {
         window(s, {"xalpha brook cinde", "", ""});
     },
     at(1, 1), at(2, 1), "\x1b[19G\x1b[P\x1b[2G\x1b[1@\x1b[93mx"},
    {"without margins, the bar's cell changed too: one shift over the rest of the row",
     "xterm-256color", false,
     [](ScreenBuffer& s) {
         window(s, {"alpha brook cinder", "", ""});
     },
     [](ScreenBuffer& s) {
         window(s, {"xalpha brook cinde", "", ""});
         s.put(19, 1, {U'■', bar});
     },
     at(1, 1), at(2, 1),
     "\x1b[1@\x1b[93mx\x1b"
     "7\x1b[20G\x1b[34;46m■\r\x1b"
     "8"},
    // Wide characters a shift moves to or from an edge are drawn again whole: terminals do not
    // agree on what the shift does to them there.
    {"a wide character shifted onto the right margin: drawn again", "xterm-256color", true,
     [](ScreenBuffer& s) {
         window(s, {"abcdefghijklmno", "", ""});
         s.put(16, 1, {U'広', text}), s.put(17, 1, {wideTail, text});
     },
     [](ScreenBuffer& s) {
         window(s, {"xabcdefghijklmno", "", ""});
         s.put(17, 1, {U'広', text}), s.put(18, 1, {wideTail, text});
     },
     at(1, 1), at(2, 1),
     "\x1b[?69h\x1b[1;19s\x1b[2;2H\x1b[1@\x1b[93mx\x1b"
     "7\x1b[18G広\r\x1b"
     "8"},
    {"without margins, off the bar's side: drawn again", "tmux-256color", false,
     [](ScreenBuffer& s) {
         window(s, {"abcdefghijklmnop", "", ""});
         s.put(17, 1, {U'広', text}), s.put(18, 1, {wideTail, text});
     },
     [](ScreenBuffer& s) {
         window(s, {"bcdefghijklmnop", "", ""});
         s.put(16, 1, {U'広', text}), s.put(17, 1, {wideTail, text});
     },
     at(2, 1), at(1, 1), "\b\x1b[P\x1b[19G\x1b[1@\b\b広 \x1b[2G"},
    // The views' scrolls, made on the terminal.
    {"a scroll up inside margins: region, margins, SU", "xterm-256color", true,
     [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {0, -1});
         window(s, shifted);
     },
     at(1, 1), at(1, 1), "\x1b[?69h\x1b[2;19s\x1b[2;4r\x1b[1S\x1b[4;2H\x1b[93mgranite\x1b[2;2H"},
    {"without margins, full rows: the cells beside them mended", "xterm-256color", false,
     [](ScreenBuffer& s) {
         window(s, three);
         s.put(19, 1, {U'■', bar});
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {0, -1});
         window(s, shifted);
         s.put(19, 2, {U'■', bar});
     },
     at(1, 1), at(1, 1),
     "\x1b[2;4r\x1b[1S\x1b[4;1H║\x1b[93mgranite\x1b[20G\x1b[34;46m▒\x1b[3;20H■\x1b[2;2H"},
    {"a wide character at the area's edge loses its half to the scroll", "xterm-256color", true,
     [](ScreenBuffer& s) {
         blank(s, grey);
         s.put(0, 1, {U'広', grey}), s.put(1, 1, {wideTail, grey});
         put(s, 1, 2, "bc", grey);
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {0, -1});
     },
     at(19, 4), at(19, 4), "\x1b[2;4r\x1b[1S\x1b[5;20H"},
    {"columns moved left inside margins: DECDC", "xterm-256color", true,
     [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {-1, 0});
         window(s, {"lpha brook", "inder delta", "mber fable"});
     },
     at(1, 1), at(1, 1), "\x1b[?69h\x1b[2;19s\x1b[2;4r\x1b[2;2H\x1b['~"},
    {"a scroll that saves less than it costs is not made", "xterm-256color", true,
     [](ScreenBuffer& s) {
         window(s, {"a", "", ""});
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {0, -1});
         window(s, {"", "", "b"});
     },
     at(1, 1), at(1, 1),
     "\x1b"
     "7 \n\n\b\x1b[93mb\x1b"
     "8"},
    {"columns moved left without margins: a pair of shifts only where it pays", "xterm-256color",
     false,
     [](ScreenBuffer& s) {
         window(s, {"alpha brook cinder", "a", ""});
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {-1, 0});
         window(s, {"lpha brook cinderx", "", ""});
     },
     at(1, 1), at(1, 1), "\x1b[P\x1b[19G\x1b[1@\x1b[93mx\n\x1b[2G \x1b[A\b"},
    {"columns moved left without margins over full rows: the same pair on each", "xterm-256color",
     false,
     [](ScreenBuffer& s) {
         window(s, {"alpha brook cinder", "delta ember fable", "golf hotel india"});
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {-1, 0});
         window(s, {"lpha brook cinderx", "elta ember fable", "olf hotel india"});
     },
     at(1, 1), at(1, 1),
     "\x1b[P\x1b[19G\x1b[1@\n\x1b[2G\x1b[P\x1b[19G\x1b[1@\n\x1b[2G\x1b[P\x1b[19G\x1b[1@\x1b[2d\x1b["
     "93mx\x1b[2G"},
    {"columns moved left without margins, the bar's cell changed too", "xterm-256color", false,
     [](ScreenBuffer& s) {
         window(s, {"alpha brook cinder", "", ""});
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {-1, 0});
         window(s, {"lpha brook cinderx", "", ""});
         s.put(19, 1, {U'■', bar});
     },
     at(1, 1), at(1, 1), "\x1b[P\x1b[19G\x1b[1@\x1b[93mx\x1b[34;46m■\r\x1b[C"},
    {"columns moved right without margins: short rows printed again", "tmux-256color", false,
     [](ScreenBuffer& s) {
         window(s, {"alpha brook cinder", "cinder delta", "ember fable"});
     },
     [](ScreenBuffer& s) {
         s.scroll(Rect(1, 1, 19, 4), {1, 0});
         window(s, {"xalpha brook cinde", " cinder delta", " ember fable"});
     },
     at(1, 1), at(1, 1),
     "\x1b[19G\x1b[P\x1b[2G\x1b[1@\n \x1b[93mcinder delta\n\x1b[2G ember fable\x1b[2;2Hx\b"},
    // Rows moved without a scroll announced: found by comparison.
    {"rows moved, found: a scroll of the region", "xterm-256color", false,
     [](ScreenBuffer& s) {
         window(s, {"one two three", "four five six", "seven eight"});
     },
     [](ScreenBuffer& s) {
         window(s, {"four five six", "seven eight", "nine"});
     },
     at(1, 1), at(1, 1), "\x1b[2;4r\x1b[1S\x1b[4;1H║\x1b[93mnine\x1b[20G\x1b[34;46m▒\x1b[2;2H"},
    // The cursor: restored where the drawing passed it, or its place visited to save it there.
    {"passed while drawing: saved there and restored", "xterm-256color", false,
     [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer& s) {
         put(s, 12, 1, "x", text);
         put(s, 4, 4, "9", frame);
     },
     at(12, 1), at(13, 1),
     "x\x1b"
     "7\x1b[5;5H\x1b[97m9\x1b"
     "8"},
    {"not passed: its place visited on the way, where saving it there pays", "xterm-256color", true,
     [](ScreenBuffer& s) { window(s, three); },
     [](ScreenBuffer& s) {
         window(s, {" alpha brook", "cinder delta", "ember fable"});
         put(s, 4, 4, "9", frame);
     },
     at(1, 1), at(2, 1),
     "\x1b[?69h\x1b[1;19s\x1b[2;2H\x1b[1@ \x1b"
     "7\x1b[5;5H9\x1b"
     "8"},
};

TEST(WriterRules, EachGivesItsBytesAndTheRightScreen) {
    std::setlocale(LC_ALL, "C.UTF-8");
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(loadTerminalDescription(r.term, 1), TerminalFit::usable);
        TerminalWriter writer(terminalCaps(true, false));
        releaseTerminalDescription();
        writer.resize(size);
        writer.allowMargins(r.margins);
        test_support::VtermModel model(size);
        ScreenBuffer s(size);
        r.before(s);
        model.feed(writer.update(s, r.cursorBefore));
        s.clearDamage();
        r.after(s);
        const std::string bytes = writer.update(s, r.cursor);
        model.feed(bytes);
        EXPECT_EQ(printableBytes(bytes), printableBytes(r.bytes));
        const test_support::ShownAs as{writer.caps().colors, true, writer.caps().has(Cap::civis)};
        EXPECT_EQ(test_support::differenceFromFrame(model, s, r.cursor, as), "");
    }
}

// A frame taken again before its damage is cleared has nothing new: its scrolls were made.
TEST(WriterRules, AFrameTakenTwiceIsDrawnOnce) {
    std::setlocale(LC_ALL, "C.UTF-8");
    ASSERT_EQ(loadTerminalDescription("xterm-256color", 1), TerminalFit::usable);
    TerminalWriter writer(terminalCaps(true, false));
    releaseTerminalDescription();
    writer.resize(size);
    writer.allowMargins(true);
    test_support::VtermModel model(size);
    ScreenBuffer s(size);
    window(s, three);
    model.feed(writer.update(s, at(1, 1)));
    s.clearDamage();
    s.scroll(Rect(1, 1, 19, 4), {0, -1});
    window(s, shifted);
    model.feed(writer.update(s, at(1, 1)));
    EXPECT_EQ(printableBytes(writer.update(s, at(1, 1))), "");
    s.scroll(Rect(1, 1, 19, 4), {0, -1});  // and one more scroll before the clear
    window(s, {"ember fable", "granite", ""});
    model.feed(writer.update(s, at(1, 1)));
    const test_support::ShownAs as{writer.caps().colors, true, true};
    EXPECT_EQ(test_support::differenceFromFrame(model, s, at(1, 1), as), "");
}

}  // namespace
}  // namespace platform
