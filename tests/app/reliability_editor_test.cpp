// Random editing through the whole application: keys of every editor command, typing, pastes,
// mouse presses and drags, undo, clipboard transfers and search and replace runs, on one to three
// windows. Before each step the acting editor's state is read into a plain string model; the step
// is played through the headless terminal and the editor must then agree with what the model
// says the step does, while every other editor and the clipboard stay as the model says and every
// storage invariant holds. LORAPAD_LONG=1 runs 10^6 steps; LORAPAD_SEED=n picks the seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../editor/editor_model.h"
#include "../editor/editor_support.h"
#include "../support/editor_globals.h"
#include "../support/temp_dir.h"
#include "app/editor_application.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"

namespace fs = std::filesystem;
using namespace platform;
using app::EditorApplication;
using editor::DocumentEditor;
using editor_test::savedUndoBytes;
using editor_test::textOf;

namespace {

using editor_test::agree;
using editor_test::Model;

// Replaces matches from left to right, leaving the text before from as it was. With "abab", from
// 1, "ab" and "Q", the prefix is "a", the match at 2 adds "b" and "Q", and the result is "abQ";
// the match at 0 starts before from and stays. find must not be empty: an empty string matches at
// p without moving it, and the loop would not end. from may be at most the text's length, or
// substr throws.
std::string replaceAllFrom(const std::string& text, std::size_t from, const std::string& find,
                           const std::string& with) {
    std::string out = text.substr(0, from);
    std::size_t p = from;
    for (;;) {
        std::size_t q = text.find(find, p);
        if (q == std::string::npos) break;
        out += text.substr(p, q - p) + with;
        // The search goes on behind the match in the old text, so inserted text is not searched
        // again; replacing "a" by something that holds an "a" still ends.
        p = q + find.size();
    }
    return out + text.substr(p);
}

// One application on a headless terminal with its own random stream. Members are built in the
// order they are declared, so the temporary directory, the working directory and the globals are
// in place before the terminal, and the application is made last, in the constructor's body. Keep
// that order when adding members.
struct Session {
    explicit Session(unsigned seed) : rng(seed) {
        app = std::make_unique<EditorApplication>(term);
        // step() fails when no editor is current, so a session starts with one new window open.
        term.keys("Alt+F N");
        app->run();
    }
    // The application was built on term, so it goes while the terminal and the globals still
    // exist.
    ~Session() { app.reset(); }

    test_support::TempDir scratch;
    test_support::WorkingDirectory cwd{scratch.path()};
    test_support::EditorGlobals globals;
    fs::path dir = scratch.path();
    std::mt19937 rng;
    HeadlessBackend term{{80, 25}};
    std::unique_ptr<EditorApplication> app;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // The document windows from front to back, without the clipboard's. The pointers belong to the
    // windows and are good only while those stay open, so callers ask again after playing events.
    std::vector<DocumentEditor*> editors() const {
        std::vector<DocumentEditor*> out;
        for (Window* w : app->windowsFrontToBack())
            if (auto* e = dynamic_cast<editor::EditorWindow*>(w); e && w != app->clipboardWindow)
                out.push_back(e->documentEditor);
        return out;
    }
    // Unlike editors(), this can return the clipboard's editor when its window is in front. It is
    // null when the current window is no editor window or when there is none.
    DocumentEditor* current() const {
        auto* w = dynamic_cast<editor::EditorWindow*>(app->desktop->current);
        return w ? w->documentEditor : nullptr;
    }
    std::string printable(int maxLength) {
        static const char chars[] = "abcxyzAB_01 \t.,;-";
        std::string s;
        // sizeof counts the closing NUL too: 17 characters give 18, so the last index picked is 16
        // and the NUL is never typed.
        for (int n = pick(1, maxLength); n > 0; --n) s += chars[pick(0, sizeof chars - 2)];
        return s;
    }
    std::string pasteBytes() {
        // Lone and paired line ends are mixed on purpose, and neighbours can join: "\r" followed
        // by "\n" becomes one CR LF in the pasted bytes.
        static const char* pieces[] = {"ab", "c", " ", "\r\n", "\n", "\r", "xyz", "\t", "ab\r\nab"};
        std::string s;
        for (int n = pick(1, 12); n > 0; --n) s += pieces[pick(0, std::size(pieces) - 1)];
        return s;
    }
    void play() { app->run(); }

    ::testing::AssertionResult step() {
        // The acting editor is fixed before anything is played. Some steps bring another window to
        // the front, and the checks at the end still look at this one.
        DocumentEditor* e = current();
        DocumentEditor* clip = editor::clipboardEditor;
        if (!e) return ::testing::AssertionFailure() << "no editor is current";
        // The model is read afresh from the editor at each step, so it does not drift: a
        // disagreement comes from this step, not from an earlier one.
        Model m = Model::of(*e);
        // The clipboard's own model, changed below only by copy and cut. The clipboard's editor
        // must exist by now, as it is dereferenced without a test.
        Model cm = Model::of(*clip);
        std::vector<std::pair<DocumentEditor*, std::string>> others;
        for (DocumentEditor* o : editors())
            if (o != e) others.push_back({o, textOf(*o)});
        // Taken before the key is played. While it is set, cursor keys extend the selection even
        // without Shift.
        const bool extend = e->selecting;
        const std::size_t c = m.cursor;
        bool checkModel = true;  // the model knows the outcome exactly
        bool textStays = false;  // else: at least the text must not change
        std::string what;

        // The key played is left in what, for the messages and also for the cases that choose
        // between two keys at random and must know which one it was.
        auto key = [&](const char* name, bool shift) {
            what = std::string(shift ? "Shift+" : "") + name;
            term.keys(what);
            play();
        };
        // Repeated case labels are weights: 0 to 5 make typing 6 steps in 40, and 36 to 39 fall to
        // default, typing over a selection, 4 in 40.
        int kind = pick(0, 39);
        if (e->isClipboard() && kind >= 20 && kind <= 24)
            kind = 0;  // the clipboard does not copy into itself
        switch (kind) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5: {
                std::string s = printable(6);
                what = "type \"" + s + "\"";
                term.type(s);
                play();
                for (char ch : s) m.typeChar(ch);
                break;
            }
            case 6: {
                std::string s = pasteBytes();
                what = "paste";
                // The terminal gets the raw bytes while the model inserts the text with its line
                // ends already converted, so the editor has to do the same conversion itself.
                std::string converted = editor_test::pasteLineEnds(s);
                term.paste(s);
                play();
                m.insert(converted);
                break;
            }
            case 7:
            case 8:
                key("Enter", false);
                m.lineBreak(e->autoIndent);
                break;
            case 9:
                key("Backspace", false);
                m.deleteRange(m.prevChar(c), c, true);
                break;
            case 10:
                key("Del", false);
                m.deleteRange(c, m.nextChar(c), true);
                break;
            case 11:
                key("Ctrl+T", false);
                m.deleteRange(c, m.nextWord(c), false);
                break;
            case 12:
                key("Ctrl+Y", false);
                m.deleteRange(m.lineStart(c), m.nextLine(c), false);
                break;
            case 13:
                key(pick(0, 1) ? "Ctrl+Q Y" : "Ctrl+Q H", false);
                if (what == "Ctrl+Q Y")
                    m.deleteRange(c, m.lineEnd(c), false);
                else
                    m.deleteRange(m.lineStart(c), c, false);
                break;
            case 14:
            case 15:
            case 16:
            case 17: {
                // Cursor keys, with and without Shift.
                static const char* names[] = {"Left",      "Right",     "Home",      "End",
                                              "Up",        "Down",      "Ctrl+Left", "Ctrl+Right",
                                              "Ctrl+PgUp", "Ctrl+PgDn", "PgUp",      "PgDn"};
                // k indexes names and also selects the case below, so the two orders must match.
                // 10 and 11, PgUp and PgDn, share the default.
                int k = pick(0, std::size(names) - 1);
                bool shift = pick(0, 2) == 0;
                key(names[k], shift);
                std::size_t to = c;
                switch (k) {
                    case 0: to = m.prevChar(c); break;
                    case 1: to = m.nextChar(c); break;
                    case 2: to = m.lineStart(c); break;
                    case 3: to = m.lineEnd(c); break;
                    case 4: to = m.moveLines(c, -1); break;
                    case 5: to = m.moveLines(c, 1); break;
                    case 6: to = m.prevWord(c); break;
                    case 7: to = m.nextWord(c); break;
                    case 8: to = 0; break;
                    case 9: to = m.size(); break;
                    // A page is one line less than the editor's height: in an editor 20 lines high
                    // PgDn moves 19 lines down.
                    default: to = m.moveLines(c, (k == 10 ? -1 : 1) * (e->size.y - 1)); break;
                }
                m.moveCursor(to, shift || extend);
                break;
            }
            case 18:
            case 19:
                key(pick(0, 1) ? "Ctrl+U" : "Alt+Backspace", false);
                // Only the Alt+Backspace way is expected to do nothing here; Ctrl+U goes on to
                // m.undo() even with nothing recorded. After the break the editor is still
                // compared with the unchanged model.
                if (what == "Alt+Backspace" && m.deleted.empty() && m.inserted == 0)
                    break;  // greyed: nothing
                m.undo();
                break;
            case 20:
            case 21:
                key(pick(0, 1) ? "Ctrl+Ins" : "Ctrl+K K", false);
                cm.replace(m.selected(), false, true);
                break;
            case 22:
                key(pick(0, 1) ? "Shift+Del" : "Ctrl+K Y", false);
                // The selection is deleted only if the clipboard model took the text; a cut that
                // the clipboard refuses must leave the text where it was.
                if (cm.replace(m.selected(), false, true)) m.deleteSelection();
                break;
            case 23:
            case 24:
                key(pick(0, 1) ? "Shift+Ins" : "Ctrl+K C", false);
                // What gets pasted is the clipboard's selection, not its whole text, so moving or
                // selecting in the clipboard window changes what later pastes insert.
                m.insert(cm.selected());
                break;
            case 25:
                key("Ctrl+Del", false);
                m.deleteSelection();
                break;
            case 26: {
                // A replace-all run on the text from the cursor on, without questions.
                static const char* finds[] = {"ab", "a", "x", "\r\n", "zz"};
                static const char* withs[] = {"", "Q", "QQQ", "\r\n", "-"};
                editor::findText = finds[pick(0, std::size(finds) - 1)];
                editor::replaceText = withs[pick(0, std::size(withs) - 1)];
                editor::editorFlags =
                    static_cast<std::uint16_t>(editor::flagBackupFiles | editor::flagCaseSensitive |
                                               editor::flagReplaceAll | editor::flagDoReplace);
                what = "replace all \"" + editor::findText + "\"";
                // The callback runs after Ctrl+L has been handled and closes the message box if
                // one is up. Left open, the box would get the keys of the following steps.
                term.keys("Ctrl+L").then([this] {
                    if (term.screenText().find("Search string") != std::string::npos)
                        term.keys("Enter");
                });
                play();
                checkModel = false;
                // Worked out from the text and cursor read before the step, as the run has already
                // changed the editor.
                std::string expected =
                    replaceAllFrom(m.text, c, editor::findText, editor::replaceText);
                if (textOf(*e) != expected && textOf(*e) != m.text)
                    return ::testing::AssertionFailure()
                           << what << ": the text is neither the replaced one nor the old one";
                // The test above lets the old text pass; this one refuses it when a replacement
                // should have changed something. With "xab", cursor 0, "ab" and "Q", an unchanged
                // "xab" passes the first test and fails here. Replacing "\r\n" by itself leaves
                // both texts equal, and then the first test is enough.
                if (expected != m.text && textOf(*e) != expected)
                    return ::testing::AssertionFailure()
                           << what << ": not every match was replaced";
                editor::editorFlags = editor::initialEditorFlags;
                break;
            }
            case 27: {
                // The Find dialog, typed as a user would; a match is selected.
                std::string needle = pick(0, 1) ? "ab" : "x";
                what = "find \"" + needle + "\"";
                // Case must count: typed texts hold both "ab" and "AB", and a match on "AB" would
                // fail the comparison with the needle below.
                editor::editorFlags =
                    static_cast<std::uint16_t>(editor::flagBackupFiles | editor::flagCaseSensitive);
                bool notFound = false;
                std::string seen;
                // The screen is kept from inside the script because the box is gone once Enter is
                // played. The locals captured by reference outlive the callback, which runs within
                // play().
                term.keys("Alt+S F").type(needle).keys("Enter").then([this, &notFound, &seen] {
                    seen = term.screenText();
                    notFound = term.screenText().find("Search string") != std::string::npos;
                    if (notFound) term.keys("Enter");
                });
                play();
                editor::editorFlags = editor::initialEditorFlags;
                checkModel = false;
                textStays = true;
                // The search runs forward from the cursor, so a message is wrong only if a match
                // starts at c or later. With "ab x" and the cursor at 3, not finding "ab" is
                // accepted.
                if (notFound && m.text.find(needle) != std::string::npos &&
                    m.text.find(needle, c) != std::string::npos)
                    return ::testing::AssertionFailure()
                           << what << ": a match after the cursor was not found";
                if (!notFound && textOf(*e).substr(e->selectionStart,
                                                   e->selectionEnd - e->selectionStart) != needle)
                    return ::testing::AssertionFailure()
                           << what << ": the selection is no match: \""
                           << textOf(*e).substr(e->selectionStart,
                                                e->selectionEnd - e->selectionStart)
                           << "\", searched for \"" << editor::findText << "\", selection was "
                           << m.selStart << ".." << m.selEnd << "\n"
                           << seen;
                break;
            }
            case 28:
            case 29: {
                // A press in the text, perhaps with a drag: the text stays, the cursor moves.
                Rect r = e->getBounds();
                Point origin = e->makeGlobal({0, 0});
                // The press lands inside the editor: a view 40 columns wide gives offsets 0 to 39.
                // The moves after it may leave the view, by up to 5 columns and 2 rows each.
                Point p{origin.x + pick(0, r.b.x - r.a.x - 1),
                        origin.y + pick(0, r.b.y - r.a.y - 1)};
                what = "mouse";
                term.mouseDown(p);
                for (int n = pick(0, 4); n > 0; --n) {
                    p = {p.x + pick(-5, 5), p.y + pick(-2, 2)};
                    term.mouseMove(p);
                    if (pick(0, 2) == 0) term.advance(pick(10, 200));
                }
                // The clock moves on after the release, which keeps this press apart in time from
                // one in the next step.
                term.mouseUp(p).advance(500);
                play();
                checkModel = false;
                textStays = true;
                break;
            }
            case 30:
                what = "wheel";
                // The model is left as it was read and the exact check stays on, so scrolling may
                // not alter anything that agree() compares.
                term.wheel(e->makeGlobal({1, 1}), pick(-3, 3));
                play();
                break;
            case 31: key(pick(0, 1) ? "Ins" : "Ctrl+O", false); break;
            case 32:
                key(pick(0, 1) ? "Ctrl+K B" : "Ctrl+K H", false);
                checkModel =
                    false;  // the block's ends and the selection flag follow their own rules
                textStays = true;
                break;
            case 33:
                // Another window: a new one (up to three), the next one, or tiling.
                if (editors().size() < 3 && pick(0, 1)) {
                    // The new window takes the front, but the checks below still apply to the
                    // editor that was current before. The clipboard's window does not count
                    // towards the three.
                    key("Alt+F N", false);
                } else {
                    key(pick(0, 2) == 0 ? "Alt+W T" : "F6", false);
                }
                checkModel = false;
                break;
            case 34:
                key(pick(0, 1) ? "Alt+E S" : "F6", false);  // the clipboard's window now and then
                checkModel = false;
                break;
            case 35:
                what = "resize";
                term.resize({pick(30, 120), pick(8, 40)});
                play();
                break;
            default: {
                std::string s = printable(3);
                what = "typed over a selection";
                m.moveCursor(static_cast<std::size_t>(pick(0, static_cast<int>(m.size()))), true);
                // Offsets are 16 bits wide here, so the text must stay below 65536 bytes. The last
                // argument tells at which end the cursor stands: if the model holds 3..8 with its
                // cursor at 3 it is true, with the cursor at 8 or an empty selection it is false.
                e->setSelection(static_cast<std::uint16_t>(m.selStart),
                                static_cast<std::uint16_t>(m.selEnd),
                                m.cursor == m.selStart && m.selStart != m.selEnd);
                // The selection was set directly and not by keys, so the model is read again: the
                // typing alone is judged, from the state the editor really took.
                m = Model::of(*e);
                term.type(s);
                play();
                for (char ch : s) m.typeChar(ch);
                break;
            }
        }
        // Events left over would be played in the next step and be blamed on it.
        if (!term.scriptDone())
            return ::testing::AssertionFailure() << what << ": the script did not run out";
        if (checkModel) {
            if (auto r = agree(*e, m); !r) return r << " after " << what;
            // When the clipboard is the acting editor, m has already covered it, and cm still
            // holds its state from before the step.
            if (e != clip) {
                if (auto r = agree(*clip, cm); !r) return r << " in the clipboard after " << what;
            }
        } else {
            if (textStays && textOf(*e) != m.text)
                return ::testing::AssertionFailure() << what << " changed the text";
            if (auto r = editor_test::checkInvariants(*e, true); !r) return r << " after " << what;
        }
        for (auto& [o, text] : others) {
            bool alive = false;
            // The pointer is compared with the windows open now before it is used, so the text of
            // an editor that has gone is not read.
            for (DocumentEditor* d : editors()) alive |= d == o;
            if (alive && o != clip && textOf(*o) != text)
                return ::testing::AssertionFailure() << what << " changed another window's text";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST(ReliabilityEditor, RandomStepsThroughTheApplicationAgreeWithTheModel) {
    const char* longRun = std::getenv("LORAPAD_LONG");
    const bool isLong = longRun != nullptr && std::string(longRun) == "1";
    std::vector<unsigned> seeds{11, 12, 13};
    // One seed replaces all three, to repeat a failure by the seed in its message. It then gets
    // all the steps, 40000 instead of 13334, so the failing step is still within reach.
    if (const char* one = std::getenv("LORAPAD_SEED"))
        seeds = {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    const long wanted = isLong ? 1000000 : 40000;
    // Rounded up, so that the total is not below wanted: 40000 over three seeds gives 40002 / 3 =
    // 13334 steps each, 40002 in all.
    const long steps =
        (wanted + static_cast<long>(seeds.size()) - 1) / static_cast<long>(seeds.size());
    editor_test::MemoryLimits limits;
    long total = 0;
    for (unsigned seed : seeds) {
        Session s(seed);
        for (long i = 0; i < steps; ++i, ++total) {
            auto r = s.step();
            ASSERT_TRUE(r) << "seed " << seed << ", step " << i;
            // Long texts hit the limits; a fresh start now and then keeps the steps varied.
            if (s.current() && s.current()->textLength > 20000 && !s.current()->isClipboard()) {
                // With the mark cleared, closing the window does not stop at a question about
                // saving.
                s.current()->modified = false;
                s.term.keys("Alt+F3");
                s.app->run();
                // If other document windows remain, the session goes on with those; a new one is
                // opened only after the last has gone.
                if (s.editors().empty()) {
                    s.term.keys("Alt+F N");
                    s.app->run();
                }
            }
            // This is tested after each step, not only after a close, because the next step()
            // fails at once without a current editor.
            if (!s.current()) {
                s.term.keys("Alt+F N");
                s.app->run();
            }
        }
    }
    std::printf("[ figures  ] %ld editing steps\n", total);
}

}  // namespace
