// Long seeded random sessions over two editors and the clipboard, run against a plain string
// model of the text, selection, cursor and undo record. LORAPAD_LONG=1 runs far more steps;
// LORAPAD_SEED=n runs just that seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/utf8_locale.h"
#include "editor/document_editor.h"
#include "editor_model.h"
#include "editor_support.h"

namespace {

using namespace editor_test;
using editor::DocumentEditor;

// Pieces of a byte text, and of a UTF-8 text: 2-, 3- and 4-byte characters, letters and
// digits of other scripts, combining marks (U+0301, U+0327) and wide characters.
std::string randomBytes(std::mt19937& rng, int maxLength, bool utf8 = false) {
    // Repeated entries raise the odds of a piece: the space and the CR LF pair each take 2 of the
    // 16 draws. Neighbouring draws can also join, so a lone CR followed by a lone LF becomes a
    // pair.
    static const char* pieces[] = {"a",  "b",  "Z",    "_",    "1",    " ",    " ",  "\t",
                                   "\r", "\n", "\r\n", "\r\n", "\x82", "\xFF", "ab", "\n\r"};
    // Each piece is whole, valid UTF-8, so their concatenation is too. The bare combining marks
    // may follow whatever was drawn before them, a line end included, or open the text.
    static const char* utf8Pieces[] = {"a",
                                       "Z",
                                       "_",
                                       " ",
                                       "\t",
                                       "\r",
                                       "\n",
                                       "\r\n",
                                       "\r\n",
                                       "é",
                                       "ß",
                                       "Ω",
                                       "中文",
                                       "字",
                                       "\xF0\x9F\x98\x80",
                                       "٣",
                                       "—",
                                       "e\xCC\x81",
                                       "\xCC\x81",
                                       "\xCC\xA7",
                                       "\xC2\x85",
                                       "\xF0\x90\x8D\x88",
                                       "\n\r"};
    const auto n = static_cast<int>(utf8 ? std::size(utf8Pieces) : std::size(pieces));
    std::uniform_int_distribution<int> piece(0, n - 1);
    // Counts pieces, not bytes, and starts at 1, so the text is never empty and maxLength must be
    // at least 1. With 6 a byte text reaches 12 bytes, a UTF-8 text 36, since the longest piece
    // there has 6 bytes.
    std::uniform_int_distribution<int> count(1, maxLength);
    std::string s;
    for (int k = count(rng); k > 0; --k) s += (utf8 ? utf8Pieces : pieces)[piece(rng)];
    return s;
}

std::string bigChunk(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(2000, 30000);
    std::uniform_int_distribution<int> lineLength(0, 120);
    std::string s;
    int n = length(rng);
    // n is the least size, not the exact one: the last line may start at n - 1 bytes and add 120
    // letters and a CR LF, ending at n + 121. A line length of 0 gives an empty line. The content
    // is plain ASCII, so it suits both kinds of text.
    while (static_cast<int>(s.size()) < n) {
        s.append(static_cast<std::size_t>(lineLength(rng)), 'x');
        s += "\r\n";
    }
    return s;
}

// With UTF-8 texts, a and the clipboard are UTF-8 texts and b is a byte text, so blocks travel
// between the kinds.
struct Session {
    Session(unsigned seed, bool utf8)
        : locale(utf8), rng(seed), a(platform::Rect(0, 0, 40, 10), nullptr, nullptr, nullptr, ""),
          b(platform::Rect(0, 0, 20, 5), nullptr, nullptr, nullptr, ""),
          clip(platform::Rect(0, 0, 30, 8), nullptr, nullptr, nullptr, "") {
        if (utf8) {
            // An empty text loaded outside a UTF-8 locale is a byte text.
            platform::setLocaleKind(platform::TextKind::bytes);
            b.setTextLength(0);
            // The steps must run in the UTF-8 locale again: insertPaste asks for the locale kind
            // to decide whether the model converts the text.
            platform::setLocaleKind(platform::TextKind::utf8);
        }
        // Must match the model's flag set below. The clipboard also takes steps of its own, undo
        // among them, and would part from its model if just one side kept a record.
        clip.canUndo = false;
        editor::clipboardEditor = &clip;
        // The models take their kind from the editors rather than from the parameter, so they
        // follow whatever the editors turned out to be. That the kinds are the intended ones is
        // asserted in runSession.
        aModel.utf8 = a.textKind == platform::TextKind::utf8;
        bModel.utf8 = b.textKind == platform::TextKind::utf8;
        clipModel.utf8 = clip.textKind == platform::TextKind::utf8;
        clipModel.canUndo = false;
        clipModel.clipboard = true;
    }
    // Runs before the members are destroyed, so the global pointer does not outlive clip. As there
    // is one such pointer, two sessions must not be alive at once.
    ~Session() { editor::clipboardEditor = nullptr; }

    // Members are built in the order declared here. The locale has to come before the editors,
    // whose empty texts take their kind from it, and being destroyed in reverse order it also
    // outlasts them.
    test_support::Utf8LocaleGuard locale;
    std::mt19937 rng;
    PromptRecorder prompts;
    DocumentEditor a, b, clip;
    Model aModel, bModel, clipModel;
    int steps = 0;

    // Both bounds are included. Every random choice of a session comes from the one generator, so
    // an added, dropped or reordered draw changes the rest of the session for a given seed.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
};

// The random inputs of one step on one editor, each drawn when first asked for, so that the
// editor and the model see the same ones. Places are character starts of the model's text as
// the step begins, asked for before either side changes.
class Inputs {
public:
    Inputs(Session& s, const Model& m) : cursor(m.cursor), s_(s), m_(m) {}
    // A copy, not a reference: the model takes its step first and may move its own cursor, while
    // the editor's half must still start from the old place.
    const std::size_t cursor;

    const std::string& text(int maxLength) {
        // The first call settles the text, and a later call gets it back whatever maxLength it
        // passes. Both halves of a step should therefore name the same length. bigText shares this
        // slot, so one step has one text.
        if (!text_) text_ = randomBytes(s_.rng, maxLength, m_.utf8);
        return *text_;
    }
    const std::string& bigText() {
        if (!text_) text_ = s_.pick(0, 1) ? bigChunk(s_.rng) : randomBytes(s_.rng, 40, m_.utf8);
        return *text_;
    }
    std::size_t place() {
        // The draw includes size() itself, so the end of the text can come up. snap is needed
        // because a drawn offset may fall inside a character.
        if (!place_)
            place_ = m_.snap(static_cast<std::size_t>(s_.pick(0, static_cast<int>(m_.size()))));
        return *place_;
    }
    int lines() { return drawn(lines_, -12, 12); }
    // True for one draw in four.
    bool extend() { return drawn(extend_, 0, 3) == 0; }
    bool autoIndent() { return drawn(autoIndent_, 0, 1) == 1; }
    std::size_t motion(std::size_t count) {
        return static_cast<std::size_t>(drawn(motion_, 0, static_cast<int>(count) - 1));
    }

    // The inputs drawn, for a failure's message.
    std::string said() const;

private:
    int drawn(std::optional<int>& value, int lo, int hi) {
        if (!value) value = s_.pick(lo, hi);
        return *value;
    }
    Session& s_;
    const Model& m_;
    std::optional<std::string> text_;
    std::optional<std::size_t> place_;
    std::optional<int> lines_, extend_, autoIndent_, motion_;
};

// Keeps the low 16 bits, so 65536 would become 0. Callers must pass offsets of at most 65535.
std::uint16_t p16(std::size_t p) { return static_cast<std::uint16_t>(p); }

// Each motion the editor offers, from p (n lines where it takes a count).
struct Motion {
    const char* name;
    std::size_t (*model)(const Model& m, std::size_t p, int n);
    std::uint16_t (*editor)(const DocumentEditor& e, std::uint16_t p, int n);
};
// columnOf must stay last, because placeMotions leaves out the final entry by count alone. A new
// motion that yields a place goes before it.
const Motion motions[] = {
    {"prevChar", [](const Model& m, std::size_t p, int) { return m.prevChar(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.prevChar(p); }},
    {"nextChar", [](const Model& m, std::size_t p, int) { return m.nextChar(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.nextChar(p); }},
    {"prevWord", [](const Model& m, std::size_t p, int) { return m.prevWord(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.prevWord(p); }},
    {"nextWord", [](const Model& m, std::size_t p, int) { return m.nextWord(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.nextWord(p); }},
    {"lineStart", [](const Model& m, std::size_t p, int) { return m.lineStart(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.lineStart(p); }},
    {"lineEnd", [](const Model& m, std::size_t p, int) { return m.lineEnd(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.lineEnd(p); }},
    {"moveLines", [](const Model& m, std::size_t p, int n) { return m.moveLines(p, n); },
     [](const DocumentEditor& e, std::uint16_t p, int n) {
         return e.moveLines(p, static_cast<std::int16_t>(n));
     }},
    {"prevLine", [](const Model& m, std::size_t p, int) { return m.prevLine(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.prevLine(p); }},
    {"nextLine", [](const Model& m, std::size_t p, int) { return m.nextLine(p); },
     [](const DocumentEditor& e, std::uint16_t p, int) { return e.nextLine(p); }},
    {"columnOf",
     [](const Model& m, std::size_t p, int) {
         return static_cast<std::size_t>(m.columnOf(m.lineStart(p), p));
     },
     [](const DocumentEditor& e, std::uint16_t p, int) {
         return static_cast<std::uint16_t>(e.columnOf(e.lineStart(p), p));
     }},
};
// The motions that go somewhere: all but the column.
constexpr std::size_t placeMotions = std::size(motions) - 1;

// The cursor to p, the selection grown from its anchor when extending.
void moveTo(DocumentEditor& e, std::size_t p, bool extend) {
    // The anchor is the end of the selection away from the cursor. With 5..9 selected and the
    // cursor at 9 it is 5: extending to 2 selects 2..5 with the cursor at the start, extending to
    // 12 selects 5..12 with it at the end. Without extending, the anchor is p itself and the
    // selection is empty.
    const std::size_t anchor =
        extend ? (e.cursorOffset == e.selectionStart ? e.selectionEnd : e.selectionStart) : p;
    if (p < anchor)
        e.setSelection(p16(p), p16(anchor), true);
    else
        e.setSelection(p16(anchor), p16(p), false);
}

// What a step gives back to compare: results of edits, places found on the way.
using Values = std::vector<std::size_t>;

// Each step a session takes, written once for the model and once for the editor; weight is how
// often it is picked against the others.
struct Step {
    const char* name;
    int weight;
    // The two halves must ask for the same inputs and return their values in the same order, as
    // step compares the lists item by item. An empty list means there is nothing to compare
    // directly; the effect is then checked on the state of the editors.
    Values (*model)(Session& s, Model& m, Inputs& in);
    Values (*editor)(Session& s, DocumentEditor& e, Inputs& in);
};
const Step sessionSteps[] = {
    {"insertText", 4, [](Session&, Model& m, Inputs& in) { return Values{m.insert(in.text(6))}; },
     [](Session&, DocumentEditor& e, Inputs& in) {
         return Values{e.insertText(in.text(6), false)};
     }},
    {"insertText of a big text", 1,
     [](Session&, Model& m, Inputs& in) { return Values{m.insert(in.bigText())}; },
     [](Session&, DocumentEditor& e, Inputs& in) {
         return Values{e.insertText(in.bigText(), false)};
     }},
    {"insertPaste", 1,
     [](Session&, Model& m, Inputs& in) {
         // For a byte text the drawn pieces include \x82 and \xFF, which are not valid UTF-8 on
         // their own, so in a UTF-8 locale the decoding below meets malformed input as well.
         std::string converted = editor_test::pasteLineEnds(in.text(10));
         // A paste into a byte text in a UTF-8 locale is decoded and mapped to the table.
         if (platform::localeKind() == platform::TextKind::utf8 && !m.utf8)
             converted = platform::utf8ToCp437(converted);
         return Values{m.insert(converted)};
     },
     [](Session&, DocumentEditor& e, Inputs& in) { return Values{e.insertPaste(in.text(10))}; }},
    {"insertLineBreak", 1,
     [](Session&, Model& m, Inputs& in) {
         m.lineBreak(in.autoIndent());
         return Values{};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         e.autoIndent = in.autoIndent();
         e.insertLineBreak();
         return Values{};
     }},
    {"delete the character before", 1,
     [](Session&, Model& m, Inputs& in) {
         // At the start of the text p equals c, and both sides are asked to delete an empty range.
         const std::size_t c = in.cursor, p = m.prevChar(c);
         m.deleteRange(p, c, true);
         return Values{p};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         const std::uint16_t c = p16(in.cursor), p = e.prevChar(c);
         e.deleteRange(p, c, true);
         return Values{p};
     }},
    {"delete the character after", 1,
     [](Session&, Model& m, Inputs& in) {
         const std::size_t c = in.cursor, p = m.nextChar(c);
         m.deleteRange(c, p, true);
         return Values{p};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         const std::uint16_t c = p16(in.cursor), p = e.nextChar(c);
         e.deleteRange(c, p, true);
         return Values{p};
     }},
    {"delete to the next word", 1,
     [](Session&, Model& m, Inputs& in) {
         const std::size_t c = in.cursor, p = m.nextWord(c);
         m.deleteRange(c, p, false);
         return Values{p};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         const std::uint16_t c = p16(in.cursor), p = e.nextWord(c);
         e.deleteRange(c, p, false);
         return Values{p};
     }},
    {"delete the line", 1,
     [](Session&, Model& m, Inputs& in) {
         // Both ends are found before the deletion, and the range takes in the line end: in
         // "a\r\nb" with the cursor at 0 it is 0..3. On the last line it stops at the end of the
         // text.
         const std::size_t from = m.lineStart(in.cursor), to = m.nextLine(in.cursor);
         m.deleteRange(from, to, false);
         return Values{from, to};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         const std::uint16_t from = e.lineStart(p16(in.cursor)), to = e.nextLine(p16(in.cursor));
         e.deleteRange(from, to, false);
         return Values{from, to};
     }},
    {"move by a motion", 2,
     [](Session&, Model& m, Inputs& in) {
         const Motion& motion = motions[in.motion(placeMotions)];
         // lines() is drawn even for a motion that ignores the count, so a failure message may
         // give a number of lines for prevChar too.
         const std::size_t p = motion.model(m, in.cursor, in.lines());
         m.moveCursor(p, in.extend());
         return Values{p};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         const Motion& motion = motions[in.motion(placeMotions)];
         const std::uint16_t p = motion.editor(e, p16(in.cursor), in.lines());
         moveTo(e, p, in.extend());
         return Values{p};
     }},
    // Motion away from the cursor, where the gap does not sit, in the order of motions.
    {"every motion from another place", 1,
     [](Session&, Model& m, Inputs& in) {
         Values found;
         // The place and the count are drawn once and kept, so every motion in the table starts
         // from the same offset with the same n.
         for (const Motion& motion : motions)
             found.push_back(motion.model(m, in.place(), in.lines()));
         return found;
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         Values found;
         for (const Motion& motion : motions)
             found.push_back(motion.editor(e, p16(in.place()), in.lines()));
         return found;
     }},
    {"move to another place", 1,
     [](Session&, Model& m, Inputs& in) {
         m.moveCursor(in.place(), in.extend());
         return Values{};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         moveTo(e, in.place(), in.extend());
         return Values{};
     }},
    // A selection change in place keeps the gap and the undo record.
    {"select from the cursor to another place", 1,
     [](Session&, Model& m, Inputs& in) {
         // The cursor stays at c, so the flag is the reverse of the one in moveTo: with c at 5, a
         // place of 2 selects 2..5 with the cursor at the end, and a place of 9 selects 5..9 with
         // it at the start.
         const std::size_t c = in.cursor, p = in.place();
         if (p < c)
             m.setSelection(p, c, false);
         else
             m.setSelection(c, p, true);
         return Values{};
     },
     [](Session&, DocumentEditor& e, Inputs& in) {
         const std::uint16_t c = p16(in.cursor), p = p16(in.place());
         if (p < c)
             e.setSelection(p, c, false);
         else
             e.setSelection(c, p, true);
         return Values{};
     }},
    {"undo", 2,
     [](Session&, Model& m, Inputs&) {
         m.undo();
         return Values{};
     },
     [](Session&, DocumentEditor& e, Inputs&) {
         e.undo();
         return Values{};
     }},
    {"copyToClipboard", 1,
     [](Session& s, Model& m, Inputs&) {
         // The clipboard is not copied onto itself. Both halves test for it by address and do
         // nothing, so the step counts but changes no text.
         if (&m == &s.clipModel) return Values{};
         return Values{
             s.clipModel.replace(s.clipModel.fromKind(m.selected(), m.utf8), false, true)};
     },
     [](Session& s, DocumentEditor& e, Inputs&) {
         if (&e == &s.clip) return Values{};
         return Values{e.copyToClipboard()};
     }},
    {"cutToClipboard", 1,
     [](Session& s, Model& m, Inputs&) {
         if (&m == &s.clipModel) return Values{};
         // The selection goes only if the clipboard accepted the text; after a refusal the text
         // must stay as it was. The conversion to the clipboard's kind comes first.
         if (s.clipModel.replace(s.clipModel.fromKind(m.selected(), m.utf8), false, true))
             m.deleteSelection();
         return Values{};
     },
     [](Session& s, DocumentEditor& e, Inputs&) {
         if (&e == &s.clip) return Values{};
         e.cutToClipboard();
         return Values{};
     }},
    {"pasteFromClipboard", 2,
     [](Session& s, Model& m, Inputs&) {
         if (&m == &s.clipModel) return Values{};
         // What is pasted is the clipboard's current selection, not its whole text, and steps
         // taken on the clipboard itself can change that selection. The conversion runs the other
         // way from copying.
         m.insert(m.fromKind(s.clipModel.selected(), s.clipModel.utf8));
         return Values{};
     },
     [](Session& s, DocumentEditor& e, Inputs&) {
         if (&e == &s.clip) return Values{};
         e.pasteFromClipboard();
         return Values{};
     }},
    {"deleteSelection", 1,
     [](Session&, Model& m, Inputs&) {
         m.deleteSelection();
         return Values{};
     },
     [](Session&, DocumentEditor& e, Inputs&) {
         e.deleteSelection();
         return Values{};
     }},
    {"insertText over the selection", 3,
     [](Session&, Model& m, Inputs& in) { return Values{m.replace(in.text(3), m.canUndo, true)}; },
     [](Session&, DocumentEditor& e, Inputs& in) {
         return Values{e.insertText(in.text(3), true)};
     }},
};

// Reads the stored values directly instead of calling the accessors, which would draw the missing
// ones and report inputs the step never used.
std::string Inputs::said() const {
    std::ostringstream out;
    out << "from " << cursor;
    if (place_) out << ", place " << *place_;
    if (lines_) out << ", " << *lines_ << " lines";
    if (motion_) out << ", " << motions[static_cast<std::size_t>(*motion_)].name;
    if (text_) out << ", a text of " << text_->size() << " bytes";
    return out.str();
}

std::string shown(const Values& values) {
    std::ostringstream out;
    // The stream position is above 0 once something is written, so the blank goes between values
    // and not before the first: 3 and 5 give "3 5", an empty list gives an empty string.
    for (std::size_t v : values) out << (out.tellp() > 0 ? " " : "") << v;
    return out.str();
}

// One random step on one editor; a failure describes the mismatch.
::testing::AssertionResult step(Session& s) {
    // Four draws in ten go to a, four to b and two to the clipboard. The two selections below must
    // split the range alike, or an editor would be compared with another's model.
    const int which = s.pick(0, 9);
    DocumentEditor& e = which < 4 ? s.a : which < 8 ? s.b : s.clip;
    Model& m = which < 4 ? s.aModel : which < 8 ? s.bModel : s.clipModel;
    int weights = 0;
    for (const Step& row : sessionSteps) weights += row.weight;
    // Walks the table, taking off each weight until w falls inside a row. With the first weights
    // 4, 1 and 1, a w of 5 becomes 1, then 0, and stops at insertPaste. As w starts below the sum,
    // the walk cannot pass the last row.
    int w = s.pick(0, weights - 1);
    const Step* row = sessionSteps;
    while (w >= row->weight) w -= (row++)->weight;

    Inputs in(s, m);
    // The model goes first and so makes the draws; the editor's half then reads the stored inputs.
    const Values expected = row->model(s, m, in);
    const Values actual = row->editor(s, e, in);
    if (actual != expected)
        return ::testing::AssertionFailure() << row->name << " (" << in.said() << ") gives "
                                             << shown(actual) << ", model " << shown(expected);
    // The edited editor and the clipboard every step, the other now and then.
    ++s.steps;
    for (auto [ed, mo] : {std::pair<DocumentEditor*, Model*>{&s.a, &s.aModel},
                          {&s.b, &s.bModel},
                          {&s.clip, &s.clipModel}}) {
        // An editor that neither took the step nor is the clipboard is compared on every 16th
        // step. If a step damaged it, the mismatch can surface up to 15 steps later, and the step
        // named in the message need not be the cause.
        if (ed != &e && ed != &s.clip && s.steps % 16 != 0) continue;
        if (auto r = agree(*ed, *mo); !r)
            return r << " after " << row->name << " (" << in.said() << ") in editor "
                     << (ed == &s.a   ? "a"
                         : ed == &s.b ? "b"
                                      : "clipboard");
    }
    return ::testing::AssertionSuccess();
}

int stepCount() {
    const char* longRun = std::getenv("LORAPAD_LONG");
    // Only the exact value 1 selects the long run; anything else, such as "true", leaves 1000
    // steps.
    return longRun != nullptr && std::string(longRun) == "1" ? 200000 : 1000;
}

void runSession(unsigned seed, bool alwaysMove, bool utf8 = false) {
    MemoryLimits limits;
    // Set before the session exists, so the editors are also built under it, and set for false as
    // well, so a run does not inherit the choice of the one before.
    platform::MemoryManager::instance().setAlwaysMove(alwaysMove);
    Session s(seed, utf8);
    const platform::TextKind kind = utf8 ? platform::TextKind::utf8 : platform::TextKind::bytes;
    // The models copy the editors' kinds, so with a wrong kind both sides could still agree while
    // the session tested the wrong texts.
    ASSERT_EQ(s.a.textKind, kind);
    ASSERT_EQ(s.b.textKind, platform::TextKind::bytes);
    ASSERT_EQ(s.clip.textKind, kind);
    int steps = stepCount();
    for (int i = 0; i < steps; ++i) {
        auto r = step(s);
        if (!r) {
            // Stops at the first mismatch, since later steps would start from states that already
            // differ. FAIL leaves just this function, so the remaining seeds still run.
            FAIL() << "seed " << seed << (alwaysMove ? " (blocks always move)" : "")
                   << (utf8 ? " (UTF-8 texts)" : "") << ", step " << i << ": " << r.message();
            return;
        }
    }
}

std::vector<unsigned> seeds() {
    if (const char* one = std::getenv("LORAPAD_SEED"))
        return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    return {1, 2, 20260101, 777};
}

TEST(EditorModel, RandomSessionsAgreeWithThePlainModel) {
    for (unsigned seed : seeds()) runSession(seed, false);
}

TEST(EditorModel, RandomSessionsSurviveBlocksThatMoveOnEveryResize) {
    // The message shows the seed with the offset added. To replay a failure reported here as seed
    // 1001, set LORAPAD_SEED to 1; 1001 would run as 2001.
    for (unsigned seed : seeds()) runSession(seed + 1000, true);
}

TEST(EditorModel, RandomSessionsWithUtf8TextsAgreeWithTheModelInCharacters) {
    // The offset here is 2000, to be taken off a reported seed in the same way.
    for (unsigned seed : seeds()) runSession(seed + 2000, false, true);
}

}  // namespace
