// The terminal writer against an independent terminal model (libvterm): random sequences of
// frames go through the writer into the model, which must then show every frame exactly.
// LORAPAD_SEED=n replays one seed; LORAPAD_LONG=1 runs a long soak; LORAPAD_DEBUG_STEPS=1 prints
// every update's bytes and the cursor.
#include "terminal_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_backend.h"
#include "platform/utf8.h"
#include "terminal_caps.h"

#include "../support/vterm_model.h"
#include "writer_scene.h"

namespace platform {
namespace {

// `name` labels the test instance and its messages, while `term` picks the terminal description
// that is loaded. `margins` decides whether the writer is allowed left and right margins.
struct Config {
    const char* name;
    const char* term;
    bool margins = false;
    bool utf8 = true;
    bool noColor = false;
};

// The description loaded here stays loaded after the return, so callers end with
// releaseTerminalDescription(). The check is an EXPECT because gtest's ASSERT macros cannot be
// used in a function that returns a value.
TerminalCaps capsFor(const Config& c) {
    EXPECT_EQ(loadTerminalDescription(c.term, 1), TerminalFit::usable) << c.term;
    TerminalCaps caps = terminalCaps(c.utf8, c.noColor);
    return caps;
}

using Model = test_support::VtermModel;

// Returns an empty string when the model shows the frame and cursor, otherwise a text describing
// the difference. The comparison is told the terminal's colors, whether it takes UTF-8 and whether
// it can hide its cursor.
std::string checkFrame(const Model& m, const ScreenBuffer& f, const CursorState& cur,
                       const Config& cfg, const TerminalCaps& caps) {
    return test_support::differenceFromFrame(m, f, cur,
                                             {caps.colors, cfg.utf8, caps.has(Cap::civis)});
}

// Makes writer output readable in failure messages: ESC becomes \e and other bytes below 0x20 take
// caret form, so 0x0D prints as ^M (13 + 64 = 77, 'M'). Bytes from 0x20 up pass through unchanged,
// UTF-8 sequences included.
std::string printable(const std::string& s) {
    std::string r;
    for (unsigned char c : s)
        r += c == 0x1b  ? std::string("\\e")
             : c < 0x20 ? "^" + std::string(1, static_cast<char>(c + 64))
                        : std::string(1, static_cast<char>(c));
    return r;
}

// An unset or empty variable gives the fallback; text that does not start with a number gives seed
// 0, as strtoul does.
unsigned seedFromEnvironment(unsigned fallback) {
    const char* s = std::getenv("LORAPAD_SEED");
    return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : fallback;
}

class WriterAgainstModel : public ::testing::TestWithParam<Config> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_P(WriterAgainstModel, EveryFrameShowsExactly) {
    const Config cfg = GetParam();
    const bool soak = std::getenv("LORAPAD_LONG") && *std::getenv("LORAPAD_LONG") == '1';
    // A set LORAPAD_SEED wins over the soak for the number of runs, but the soak still sets the
    // number of steps: with both set, one seed runs for 2000 steps.
    const int seeds = std::getenv("LORAPAD_SEED") ? 1 : soak ? 200 : 6;
    const int steps = soak ? 2000 : 150;
    TerminalCaps caps = capsFor(cfg);
    for (int run = 0; run < seeds; ++run) {
        // Without LORAPAD_SEED the runs take seeds 1000 to 1005, or 1000 to 1199 in a soak, so a
        // plain run repeats the same scenes each time.
        const unsigned seed = seedFromEnvironment(1000 + static_cast<unsigned>(run));
        SCOPED_TRACE("LORAPAD_SEED=" + std::to_string(seed));
        test_support::WriterScene scene(seed, {80, 25});
        // Writer and model start anew for each seed, so a failure replays from its seed alone,
        // without the runs before it.
        TerminalWriter writer(caps);
        writer.resize(scene.size());
        Model model(scene.size());
        if (cfg.margins) {
            // Asks the model for the state of mode 69, left and right margins. The answer's 2
            // means known but switched off; a terminal without the mode would answer 0, and the
            // margin output would then be tested against nothing.
            model.feed("\x1b[?69$p");
            ASSERT_EQ(model.replies(), "\x1b[?69;2$y") << "the model has left and right margins";
            writer.allowMargins(true);
        }
        ScreenBuffer frame;
        CursorState cursor;
        // Writer and model already have the scene's first size, so the resize below runs only when
        // a later frame differs from the one before.
        Point last = scene.size();
        for (int i = 0; i < steps; ++i) {
            // Step 0 draws the scene as it was built, so the first full drawing is checked before
            // any change.
            if (i > 0) scene.step();
            scene.render(frame, cursor);
            // Both sides must take the new size before update(), since its bytes are meant for a
            // screen of the frame's size.
            if (!(frame.size() == last)) {  // the terminal was resized
                writer.resize(frame.size());
                model.resize(frame.size());
                last = frame.size();
            }
            const std::string bytes = writer.update(frame, cursor);
            // The same frame object is rendered into again at the next step. Its damage is cleared
            // only after update() has run, as clearing it earlier would drop the record of what
            // this render changed.
            frame.clearDamage();
            model.feed(bytes);
            if (std::getenv("LORAPAD_DEBUG_STEPS"))
                std::printf("step %d: %s cursor %d,%d want %d,%d vis %d\n", i,
                            printable(bytes).c_str(), model.cursor().x, model.cursor().y,
                            cursor.pos.x, cursor.pos.y, cursor.visible);
            const std::string fault = checkFrame(model, frame, cursor, cfg, caps);
            // Checking after each step stops the run at the first wrong frame, whose bytes are
            // then the ones printed.
            ASSERT_EQ(fault, "") << "step " << i << " of " << cfg.name
                                 << "; bytes: " << printable(bytes);
        }
    }
    releaseTerminalDescription();
}

// Four of the entries share xterm-256color and differ in one setting each: margins, none, no
// color, no UTF-8. gtest builds the test names from `name`, which must therefore be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Terminals, WriterAgainstModel,
                         ::testing::Values(Config{"xterm_margins", "xterm-256color", true},
                                           Config{"xterm", "xterm-256color"},
                                           Config{"tmux", "tmux-256color"},
                                           Config{"screen", "screen-256color"},
                                           Config{"linux", "linux"}, Config{"vt100", "vt100"},
                                           Config{"no_color", "xterm-256color", false, true, true},
                                           Config{"ascii", "xterm-256color", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// An 80x25 editor as lorapad shows it: menu bar, a zoomed window with its frame, scroll bar and
// position indicator, the status line. Its text scrolls as the editor's does, and says so.
struct Editor {
    // render() reads 21 lines from `top` without a bounds check, so `top` may be at most
    // lines.size() - 21.
    std::vector<std::string> lines = std::vector<std::string>(300);
    int top = 0, left = 0, line = 0, col = 0;
    bool arrows =
        false;  // the scroll bar's arrows on the first and last text rows, as lorapad has them
    Point drawn{-1, -1};  // left and top when last drawn
    // The 80 columns less the frame's left and right ones; text occupies screen columns 1 to 78.
    static constexpr int textColumns = 78;

    // Moves `left` by the least that brings `col` into view. With left 0 and col 78, left becomes
    // 78 - 78 + 1 = 1, which puts the cursor on screen column 78, the last text column. `top` is
    // left to the callers.
    void follow() {
        if (col < left) left = col;
        if (col >= left + textColumns) left = col - textColumns + 1;
    }
    // Composes the whole screen in `s`, then announces any scroll to `out`, and last puts every
    // cell, so the final content does not depend on what the scroll moved.
    void render(ScreenBuffer& out, CursorState& cur) {
        ScreenBuffer s({80, 25});
        for (int x = 0; x < 80; ++x) s.at(x, 0) = {U' ', 0x70}, s.at(x, 24) = {U' ', 0x70};
        for (int y = 1; y < 24; ++y)
            for (int x = 0; x < 80; ++x)
                s.at(x, y) = {x == 0 || x == 79 ? U'║' : U' ',
                              static_cast<std::uint8_t>(x == 0 || x == 79 ? 0x1F : 0x1E)};
        // Drawn after the side columns, so the corners show the horizontal line too.
        for (int x = 0; x < 80; ++x) s.at(x, 1) = s.at(x, 23) = {U'═', 0x1F};
        const int n = static_cast<int>(lines.size());
        if (arrows) {
            // Integer division keeps the thumb on the track as long as top < n: with 1000 lines
            // and top 400 it is on row 3 + 7200 / 1000 = 10. `lines` must not be empty.
            for (int y = 3; y < 22; ++y) s.at(79, y) = {y == 3 + top * 18 / n ? U'■' : U'▒', 0x31};
            s.at(79, 2) = {U'▲', 0x31}, s.at(79, 22) = {U'▼', 0x31};
        } else {
            for (int y = 2; y < 23; ++y) s.at(79, y) = {y == 2 + top * 20 / n ? U'■' : U'▒', 0x31};
        }
        // Each byte of a line fills one cell, so lines must be ASCII. Where a line ends before the
        // right edge, the blanks laid down above remain.
        for (int i = 0; i < 21; ++i)
            for (int x = 0; x < textColumns && left + x < static_cast<int>(lines[top + i].size());
                 ++x)
                s.at(1 + x, 2 + i) = {static_cast<char32_t>(lines[top + i][left + x]), 0x1E};
        const std::string pos = std::to_string(line + 1) + ":" + std::to_string(col + 1);
        for (std::size_t i = 0; i < pos.size(); ++i)
            s.at(static_cast<int>(3 + i), 23) = {static_cast<char32_t>(pos[i]), 0x1F};
        cur = {{1 + col - left, 2 + line - top}, true, false};
        // A first drawing only sizes the buffer, as nothing is there to scroll. Later ones report
        // how far the text moved: top going from 0 to 1 gives {0, -1}, one row up. The rectangle's
        // right and bottom are exclusive, so it covers the text area without the frame or scroll
        // bar.
        if (!(out.size() == s.size()))
            out.resize(s.size());
        else if (drawn.x >= 0)
            out.scroll(Rect(1, 2, 1 + textColumns, 23), {drawn.x - left, drawn.y - top});
        drawn = {left, top};
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x) out.put(x, y, s.at(x, y));
    }
};

// `bytes` is the average per step when `fault` is empty; after a fault it is the total up to the
// failing step.
struct Measured {
    std::size_t bytes;
    std::string fault;
};

// Bytes per step of `change`, after the first frame.
template <typename Change>
Measured measure(const Config& cfg, Editor ed, int steps, Change change) {
    std::setlocale(LC_ALL, "C.UTF-8");
    TerminalCaps caps = capsFor(cfg);
    TerminalWriter writer(caps);
    writer.resize({80, 25});
    writer.allowMargins(cfg.margins);
    Model model({80, 25});
    ScreenBuffer frame;
    CursorState cursor;
    ed.render(frame, cursor);
    // The first full drawing goes to the model but not into the total; later updates build on it.
    model.feed(writer.update(frame, cursor));
    frame.clearDamage();
    std::size_t total = 0;
    for (int i = 0; i < steps; ++i) {
        change(ed);
        ed.render(frame, cursor);
        const std::string bytes = writer.update(frame, cursor);
        frame.clearDamage();
        total += bytes.size();
        if (std::getenv("LORAPAD_SHOW_BYTES")) std::printf("  %s\n", printable(bytes).c_str());
        model.feed(bytes);
        if (std::string f = checkFrame(model, frame, cursor, cfg, caps); !f.empty())
            return {total, f};
    }
    releaseTerminalDescription();
    return {total / static_cast<std::size_t>(steps), {}};
}

TEST(WriterBytes, TypingScrollingAndPaging) {
    Editor lined;
    for (int i = 0; i < 300; ++i)
        lined.lines[i] = "L" + std::to_string(1000 + i) + " " + std::string(53, 'a' + i % 26);
    const auto typeEmpty = [](Editor& e) {
        e.lines[e.line].insert(static_cast<std::size_t>(e.col), 1, 'x');
        ++e.col;
    };
    // Inserting at offset 0 shifts the whole line right by one, while the cursor stays at column 1
    // after the first key.
    const auto typeFront = [](Editor& e) {
        e.lines[e.line].insert(0, 1, 'x');
        e.col = 1;
    };
    const auto down = [](Editor& e) {
        ++e.line;
        if (e.line >= e.top + 21) ++e.top;
    };
    // Moves 20 of the 21 rows, so the bottom line becomes the top one. The longest run, 20 steps,
    // ends at top 400, well inside its 1000 lines.
    const auto pgDn = [](Editor& e) { e.line += 20, e.top += 20; };
    Editor atBottom = lined;
    atBottom.line = 20;
    // A file of words, each line "L0001 " and 52 characters, in a frame with the scroll bar's
    // arrows.
    Editor words;
    words.arrows = true;
    words.lines.resize(1000);
    const char* const vocabulary[] = {
        "alpha",  "brook",   "cinder", "delta",   "ember",  "fable",  "granite", "harbor",
        "island", "juniper", "kettle", "lantern", "meadow", "nectar", "orchard", "pebble"};
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same words on each
    // run, so the byte limits below are compared with the same text every time.
    unsigned seed = 42;
    for (int i = 0; i < 1000; ++i) {
        char head[8];
        std::snprintf(head, sizeof head, "L%04d", i + 1);
        std::string text = head;
        while (text.size() < 58) {
            seed = seed * 1103515245u + 12345u;
            text += std::string(" ") + vocabulary[(seed >> 16) % std::size(vocabulary)];
        }
        // The loop stops at 58 characters or more; the cut makes every line exactly 58, sometimes
        // in the middle of a word.
        words.lines[i] = text.substr(0, 58);
    }
    Editor wordsAtBottom = words;
    wordsAtBottom.line = 20;
    // A line of words made 70 long, the cursor at its end: typing goes on past the right edge,
    // and the text scrolls one column per key.
    Editor longLine = words;
    longLine.lines[0] += " juniper kettle";
    // The added words bring 58 characters to 73, and this trims them to 70 so that the cursor at
    // column 70 sits at the end.
    longLine.lines[0].resize(70);
    longLine.col = 70;
    // The letter changes with the column, so neighboring cells differ. Over 47 keys col goes from
    // 70 to 117: the first 7 keys fit in view, and the other 40 each scroll one column, ending at
    // left 40.
    const auto typeAtCursor = [](Editor& e) {
        e.lines[e.line].insert(static_cast<std::size_t>(e.col), 1, 'a' + e.col % 26);
        ++e.col;
        e.follow();
    };
    struct Case {
        const char* what;
        Editor start;
        std::function<void(Editor&)> change;
        int steps;
        // Limits on the average, not on any single step. PgDn is allowed 65 bytes for each of its
        // 20 new lines, 1300 in all.
        std::size_t withMargins, without;  // at most, per step
    } cases[] = {
        {"typing into an empty line", Editor{}, typeEmpty, 40, 20, 20},
        {"typing at the start of a 58-character line", lined, typeFront, 10, 24, 38},
        {"a Down that scrolls one line", atBottom, down, 20, 90, 150},
        {"PgDn (20 lines)", lined, pgDn, 5, 65 * 20, 65 * 20},
        {"typing at the start of a line of words", words, typeFront, 10, 24, 38},
        {"a Down that scrolls a file of words", wordsAtBottom, down, 200, 90, 150},
        {"PgDn through a file of words", words, pgDn, 20, 65 * 20, 65 * 20},
        {"typing past the right edge", longLine, typeAtCursor, 47, 45, 480},
    };
    for (const Case& c : cases) {
        for (bool margins : {true, false}) {
            Config cfg{"xterm", "xterm-256color", margins};
            Measured m = measure(cfg, c.start, c.steps, c.change);
            EXPECT_EQ(m.fault, "") << c.what;
            std::printf("%-45s %s margins: %zu bytes per step\n", c.what,
                        margins ? "with" : "without", m.bytes);
            std::fflush(stdout);
            // A case with 0 here would print its figure without being held to a limit.
            if (c.withMargins > 0) {
                EXPECT_LE(m.bytes, margins ? c.withMargins : c.without)
                    << c.what << (margins ? " with margins" : " without margins");
            }
        }
    }
}

// The writer looks again only at rows that changed since the last frame: the same frame
// again costs nothing, and after an invalidation the same frame is drawn whole.
TEST(WriterBytes, UnchangedFrameSendsNothingAndInvalidatedFrameIsDrawnWhole) {
    const Config cfg{"xterm", "xterm-256color", false};
    std::setlocale(LC_ALL, "C.UTF-8");
    TerminalCaps caps = capsFor(cfg);
    TerminalWriter writer(caps);
    writer.resize({80, 25});
    Editor ed;
    for (int i = 0; i < 300; ++i) ed.lines[i] = "line " + std::to_string(i);
    ScreenBuffer frame;
    CursorState cursor;
    ed.render(frame, cursor);
    // The bytes are dropped: this call only brings the writer's record of the screen up to this
    // frame, so the next one has nothing to send.
    writer.update(frame, cursor);
    EXPECT_EQ(writer.update(frame, cursor), "");
    writer.invalidate();
    Model fresh({80, 25});  // a terminal that lost what it showed
    // This model never received the first drawing, so it can match only if the update after
    // invalidate() sends everything.
    fresh.feed(writer.update(frame, cursor));
    EXPECT_EQ(checkFrame(fresh, frame, cursor, cfg, caps), "");
    // A small change after the full redraw checks that the writer's updates again build on what
    // the terminal now holds.
    ed.line = 3, ed.col = 2;
    ed.lines[3] = "changed";
    ed.render(frame, cursor);
    fresh.feed(writer.update(frame, cursor));
    EXPECT_EQ(checkFrame(fresh, frame, cursor, cfg, caps), "");
    releaseTerminalDescription();
}

// Whether the model behaves as a terminal no program has set up: plain text takes the default
// rendition, and a line feed on the bottom row scrolls the whole screen, every column of it.
std::string behavesAsFresh(Model& m, Point size) {
    std::string bytes = "\x1b[?25h";
    // Each row gets its own letter, one column short of the right edge so that no write leaves a
    // wrap pending. No rendition is set first, so one left behind would color these letters.
    for (int y = 0; y < size.y; ++y)
        bytes += "\x1b[" + std::to_string(y + 1) + ";1H" +
                 std::string(static_cast<std::size_t>(size.x - 1), static_cast<char>('a' + y % 26));
    bytes += "\x1b[" + std::to_string(size.y) + ";1H\n";
    m.feed(bytes);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x - 1; ++x) {
            const VTermScreenCell c = m.cell(x, y);
            // After one whole scroll, row y holds the letter written on row y + 1, and the bottom
            // row is empty, read as 0 or a space. A leftover scroll region or margin would keep
            // some cells in place.
            const char32_t want = y + 1 < size.y ? U'a' + (y + 1) % 26 : 0;
            const std::string where = "cell " + std::to_string(x) + "," + std::to_string(y);
            if (c.chars[0] != want && !(want == 0 && c.chars[0] == U' '))
                return where + ": the screen did not scroll whole";
            if (want != 0 && (test_support::vterm_detail::indexOf(c.fg, true) != -1 ||
                              test_support::vterm_detail::indexOf(c.bg, false) != -1 ||
                              c.attrs.bold || c.attrs.reverse || c.attrs.blink))
                return where + ": not the default rendition";
        }
    }
    return {};
}

// What the writer leaves set between updates (a scroll region, margins, a rendition) is undone
// by its release and by the fatal-signal reset, which is made of the writer's list.
TEST(WriterModes, ReleaseAndTheFatalResetUndoEverythingLeftSet) {
    const std::string fatal = terminalFatalReset();
    std::size_t at = 0;
    for (const WriterModeUndo& m : writerModes) {
        // Each search starts where the previous undo ended, so the undos must appear in the list's
        // order. After a miss `at` stays put, and the remaining entries are still looked for.
        const std::size_t found = fatal.find(m.undo, at);
        EXPECT_NE(found, std::string::npos) << m.name << " in the fatal-signal reset, in order";
        if (found != std::string::npos) at = found + std::strlen(m.undo);
    }
    EXPECT_LT(at, fatal.find("\x1b[?1049l")) << "the writer's modes go before the normal screen";

    Editor scrolled;
    for (int i = 0; i < 300; ++i) scrolled.lines[i] = "line " + std::to_string(i);
    scrolled.line = 20;
    std::setlocale(LC_ALL, "C.UTF-8");
    for (const Config& cfg :
         {Config{"xterm_margins", "xterm-256color", true}, Config{"tmux", "tmux-256color"}}) {
        // "nothing" is the control: without any undo the model must fail behavesAsFresh(), or
        // passing after the other two would prove nothing.
        for (const char* undo : {"nothing", "release", "fatal reset"}) {
            SCOPED_TRACE(std::string(cfg.name) + ", " + undo);
            TerminalCaps caps = capsFor(cfg);
            TerminalWriter writer(caps);
            writer.resize({80, 25});
            writer.allowMargins(cfg.margins);
            Model model({80, 25});
            Editor ed = scrolled;
            ScreenBuffer frame;
            CursorState cursor;
            // The first pass draws and the next two each scroll by one line. `ed` ends one line
            // ahead of the last frame, which does no harm because the check compares `frame`.
            for (int i = 0; i < 3; ++i) {  // Downs that scroll the text inside its frame
                ed.render(frame, cursor);
                model.feed(writer.update(frame, cursor));
                ++ed.line, ++ed.top;
            }
            ASSERT_EQ(checkFrame(model, frame, cursor, cfg, caps), "");
            if (std::string_view(undo) == "release") model.feed(writer.release());
            if (std::string_view(undo) == "fatal reset") model.feed(fatal);
            const std::string fault = behavesAsFresh(model, {80, 25});
            if (std::string_view(undo) == "nothing")
                EXPECT_NE(fault, "") << "the scroll left no mode set: the test shows nothing";
            else
                EXPECT_EQ(fault, "");
            releaseTerminalDescription();
        }
    }
}

}  // namespace
}  // namespace platform
