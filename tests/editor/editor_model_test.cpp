// Long seeded random sessions over two editors and the clipboard, run against a plain string
// model of the text, selection, cursor and undo record. LORAPAD_LONG=1 runs far more steps;
// LORAPAD_SEED=n runs just that seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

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
    static const char* pieces[] = {"a",  "b",  "Z",    "_",    "1",    " ",    " ",  "\t",
                                   "\r", "\n", "\r\n", "\r\n", "\x82", "\xFF", "ab", "\n\r"};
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
            platform::setLocaleKind(platform::TextKind::utf8);
        }
        clip.canUndo = false;
        editor::clipboardEditor = &clip;
        aModel.utf8 = a.textKind == platform::TextKind::utf8;
        bModel.utf8 = b.textKind == platform::TextKind::utf8;
        clipModel.utf8 = clip.textKind == platform::TextKind::utf8;
        clipModel.canUndo = false;
        clipModel.clipboard = true;
    }
    ~Session() { editor::clipboardEditor = nullptr; }

    test_support::Utf8LocaleGuard locale;
    std::mt19937 rng;
    PromptRecorder prompts;
    DocumentEditor a, b, clip;
    Model aModel, bModel, clipModel;
    int steps = 0;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // One random step on one editor; a failure describes the mismatch.
    ::testing::AssertionResult step() {
        int which = pick(0, 9);
        DocumentEditor& e = which < 4 ? a : which < 8 ? b : clip;
        Model& m = which < 4 ? aModel : which < 8 ? bModel : clipModel;
        const std::size_t c = m.cursor;
        auto same = [&](std::size_t editorValue, std::size_t modelValue, const char* what) {
            if (editorValue == modelValue) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << what << " gives " << editorValue << ", model " << modelValue;
        };
        auto moveTo = [&](std::size_t p, bool extend) {
            p = m.snap(p);
            std::size_t anchor = p;
            if (extend) anchor = m.cursor == m.selStart ? m.selEnd : m.selStart;
            if (p < anchor) {
                e.setSelection(static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(anchor),
                               true);
                m.setSelection(p, anchor, true);
            } else {
                e.setSelection(static_cast<std::uint16_t>(anchor), static_cast<std::uint16_t>(p),
                               false);
                m.setSelection(anchor, p, false);
            }
        };
        auto p16 = [](std::size_t p) { return static_cast<std::uint16_t>(p); };
        bool extend = pick(0, 3) == 0;
        std::size_t expected = 0, actual = 0;
        const char* what = "";
        switch (pick(0, 24)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                std::string s = randomBytes(rng, 6, m.utf8);
                bool ok = e.insertText(s, false);
                if (ok != m.insert(s))
                    return ::testing::AssertionFailure() << "insertText result " << ok;
                break;
            }
            case 4: {
                std::string s = pick(0, 1) ? bigChunk(rng) : randomBytes(rng, 40, m.utf8);
                bool ok = e.insertText(s, pick(0, 1) == 0 ? false : false);
                if (ok != m.insert(s))
                    return ::testing::AssertionFailure() << "big insert result " << ok;
                break;
            }
            case 5: {
                std::string s = randomBytes(rng, 10, m.utf8);
                std::string converted = editor_test::pasteLineEnds(s);
                // A paste into a byte text in a UTF-8 locale is decoded and mapped to the table.
                if (platform::localeKind() == platform::TextKind::utf8 && !m.utf8)
                    converted = platform::utf8ToCp437(converted);
                bool ok = e.insertPaste(s);
                if (ok != m.insert(converted))
                    return ::testing::AssertionFailure() << "paste result " << ok;
                break;
            }
            case 6: {
                e.autoIndent = pick(0, 1) == 1;
                e.insertLineBreak();
                m.lineBreak(e.autoIndent);
                break;
            }
            case 7:
                if (auto r = same(e.prevChar(p16(c)), m.prevChar(c), "prevChar"); !r) return r;
                e.deleteRange(e.prevChar(p16(c)), p16(c), true);
                m.deleteRange(m.prevChar(c), c, true);
                break;
            case 8:
                if (auto r = same(e.nextChar(p16(c)), m.nextChar(c), "nextChar"); !r) return r;
                e.deleteRange(p16(c), e.nextChar(p16(c)), true);
                m.deleteRange(c, m.nextChar(c), true);
                break;
            case 9:
                if (auto r = same(e.nextWord(p16(c)), m.nextWord(c), "nextWord"); !r) return r;
                e.deleteRange(p16(c), e.nextWord(p16(c)), false);
                m.deleteRange(c, m.nextWord(c), false);
                break;
            case 10:
                if (auto r = same(e.lineStart(p16(c)), m.lineStart(c), "lineStart"); !r) return r;
                if (auto r = same(e.nextLine(p16(c)), m.nextLine(c), "nextLine"); !r) return r;
                e.deleteRange(e.lineStart(p16(c)), e.nextLine(p16(c)), false);
                m.deleteRange(m.lineStart(c), m.nextLine(c), false);
                break;
            case 11:
            case 12: {
                int kind = pick(0, 9);
                int n = pick(-12, 12);
                switch (kind) {
                    case 0:
                        expected = m.prevChar(c);
                        actual = e.prevChar(p16(c));
                        what = "prevChar";
                        break;
                    case 1:
                        expected = m.nextChar(c);
                        actual = e.nextChar(p16(c));
                        what = "nextChar";
                        break;
                    case 2:
                        expected = m.prevWord(c);
                        actual = e.prevWord(p16(c));
                        what = "prevWord";
                        break;
                    case 3:
                        expected = m.nextWord(c);
                        actual = e.nextWord(p16(c));
                        what = "nextWord";
                        break;
                    case 4:
                        expected = m.lineStart(c);
                        actual = e.lineStart(p16(c));
                        what = "lineStart";
                        break;
                    case 5:
                        expected = m.lineEnd(c);
                        actual = e.lineEnd(p16(c));
                        what = "lineEnd";
                        break;
                    case 6:
                        expected = m.moveLines(c, n);
                        actual = e.moveLines(p16(c), static_cast<std::int16_t>(n));
                        what = "moveLines";
                        break;
                    case 7:
                        expected = m.prevLine(c);
                        actual = e.prevLine(p16(c));
                        what = "prevLine";
                        break;
                    case 8:
                        expected = m.nextLine(c);
                        actual = e.nextLine(p16(c));
                        what = "nextLine";
                        break;
                    default:
                        expected = actual =
                            static_cast<std::size_t>(pick(0, static_cast<int>(m.size())));
                        what = "offset";
                        break;
                }
                if (auto r = same(actual, expected, what); !r) return r;
                moveTo(expected, extend);
                break;
            }
            case 13: {
                // Motion away from the cursor, where the gap does not sit.
                std::size_t p =
                    m.snap(static_cast<std::size_t>(pick(0, static_cast<int>(m.size()))));
                if (auto r = same(e.lineStart(p16(p)), m.lineStart(p), "lineStart elsewhere"); !r)
                    return r;
                if (auto r = same(e.prevWord(p16(p)), m.prevWord(p), "prevWord elsewhere"); !r)
                    return r;
                if (auto r =
                        same(e.moveLines(p16(p), -3), m.moveLines(p, -3), "moveLines up elsewhere");
                    !r)
                    return r;
                if (auto r =
                        same(e.moveLines(p16(p), 2), m.moveLines(p, 2), "moveLines down elsewhere");
                    !r)
                    return r;
                if (auto r =
                        same(static_cast<std::size_t>(e.columnOf(e.lineStart(p16(p)), p16(p))),
                             static_cast<std::size_t>(m.columnOf(m.lineStart(p), p)), "columnOf");
                    !r)
                    return r;
                break;
            }
            case 14:
            case 15:
                e.undo();
                m.undo();
                break;
            case 16: {
                if (&e == &clip) break;
                bool ok = e.copyToClipboard();
                bool expectedOk =
                    clipModel.replace(clipModel.fromKind(m.selected(), m.utf8), false, true);
                if (ok != expectedOk) return ::testing::AssertionFailure() << "copy result " << ok;
                break;
            }
            case 17: {
                if (&e == &clip) break;
                e.cutToClipboard();
                if (clipModel.replace(clipModel.fromKind(m.selected(), m.utf8), false, true))
                    m.deleteSelection();
                break;
            }
            case 18:
            case 19: {
                if (&e == &clip) break;
                e.pasteFromClipboard();
                m.insert(m.fromKind(clipModel.selected(), clipModel.utf8));
                break;
            }
            case 20: {
                e.deleteSelection();
                m.deleteSelection();
                break;
            }
            case 21: {
                // A selection change in place keeps the gap and the undo record.
                std::size_t p =
                    m.snap(static_cast<std::size_t>(pick(0, static_cast<int>(m.size()))));
                if (p < c) {
                    e.setSelection(p16(p), p16(c), false);
                    m.setSelection(p, c, false);
                } else {
                    e.setSelection(p16(c), p16(p), true);
                    m.setSelection(c, p, true);
                }
                break;
            }
            default: {
                std::string s = randomBytes(rng, 3, m.utf8);
                bool ok = e.insertText(s, true);
                if (ok != m.replace(s, m.canUndo, true))
                    return ::testing::AssertionFailure() << "selected insert result " << ok;
                break;
            }
        }
        // The edited editor and the clipboard every step, the other now and then.
        ++steps;
        for (auto [ed, mo] : {std::pair<DocumentEditor*, Model*>{&a, &aModel},
                              {&b, &bModel},
                              {&clip, &clipModel}}) {
            if (ed != &e && ed != &clip && steps % 16 != 0) continue;
            if (auto r = agree(*ed, *mo); !r)
                return r << " in editor " << (ed == &a ? "a" : ed == &b ? "b" : "clipboard");
        }
        return ::testing::AssertionSuccess();
    }
};

int stepCount() {
    const char* longRun = std::getenv("LORAPAD_LONG");
    return longRun != nullptr && std::string(longRun) == "1" ? 200000 : 1000;
}

void runSession(unsigned seed, bool alwaysMove, bool utf8 = false) {
    MemoryLimits limits;
    platform::MemoryManager::instance().setAlwaysMove(alwaysMove);
    Session s(seed, utf8);
    const platform::TextKind kind = utf8 ? platform::TextKind::utf8 : platform::TextKind::bytes;
    ASSERT_EQ(s.a.textKind, kind);
    ASSERT_EQ(s.b.textKind, platform::TextKind::bytes);
    ASSERT_EQ(s.clip.textKind, kind);
    int steps = stepCount();
    for (int i = 0; i < steps; ++i) {
        auto r = s.step();
        if (!r) {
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
    for (unsigned seed : seeds()) runSession(seed + 1000, true);
}

TEST(EditorModel, RandomSessionsWithUtf8TextsAgreeWithTheModelInCharacters) {
    for (unsigned seed : seeds()) runSession(seed + 2000, false, true);
}

}  // namespace
