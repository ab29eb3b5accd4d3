// A text's timed recovery copy: made while the text is modified, gone once the text is saved,
// let go by the user's No, closed, or undone back to what its file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/editor_prompt.h"
#include "editor/recovery_store.h"

#include "../support/editor_globals.h"
#include "../support/file_helpers.h"
#include "../support/temp_dir.h"
#include "../support/utf8_locale.h"
#include "editor_support.h"

namespace fs = std::filesystem;
using namespace editor;

namespace {

// Any other question gets Cancel, so a prompt the test does not expect is not answered with
// consent.
std::uint16_t answerNo(std::uint16_t code, void*) {
    return code == promptSaveModified || code == promptSaveUntitled ? cmdNo : cmdCancel;
}

// Runs the recovery store in a temporary directory against a clock the test moves by hand, in
// milliseconds, so no test has to wait. Members are initialized in the order declared: the
// directory has to exist before dir is formed, and dir before the store is built on it.
struct DocumentRecovery : ::testing::Test {
    test_support::TempDir scratch;
    test_support::EditorGlobals globals;
    fs::path dir = scratch.path() / "recovery";
    RecoveryStore store{dir.string()};
    // The store is installed globally for the editors to find, and the earlier one is kept so that
    // TearDown can put it back before this fixture's store is destroyed.
    RecoveryStore* replaced = setRecoveryStore(&store);
    std::uint64_t now = 1000000;

    void TearDown() override { setRecoveryStore(replaced); }
    // The file is written anew on each call, so a case that saved its text does not change what
    // the next one opens.
    std::unique_ptr<DocumentEditor> open(const std::string& text) {
        test_support::writeFile(scratch.path() / "doc.txt", text);
        return std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                nullptr, (scratch.path() / "doc.txt").string());
    }
    // The idle loop once: the next copy due, and written when it falls due by `at`.
    void idleUntil(DocumentEditor& e, std::uint64_t at) {
        // Nothing due, or due later than `at`, means that only the clock moves. After an edit at
        // 1000000 the copy is due at 1002000: a turn until 1001999 writes nothing, and one more
        // millisecond writes it.
        if (auto due = e.recoveryDue(now); due && *due <= at) {
            now = *due;
            e.keepRecoveryCopy(now);
        }
        // The clock is not allowed to run backwards, even if `at` lies before the present time.
        now = std::max(now, at);
    }
    std::vector<std::string> copies() const {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code a missing directory gives an empty loop and not an exception, so the
        // list can be asked for before any copy was written.
        for (auto& f : fs::directory_iterator(dir, ec))
            if (f.path().extension() == ".recovery") out.push_back(f.path().filename().string());
        return out;
    }
};

TEST_F(DocumentRecovery, ACopyWhileModifiedAndNoneWhenTheTextGoesBack) {
    struct Case {
        const char* what;
        std::function<void(DocumentEditor&)> end;
        bool atOnce;  // the copy goes before the next idle turn (a crash then finds none)
    };
    // Saving and answering No remove the copy at once. Undoing, or deleting the five characters of
    // "more " again, brings the text back to its file's content, and that is noticed on a later
    // idle turn.
    const Case cases[] = {
        {"saved", [](DocumentEditor& e) { EXPECT_TRUE(e.save()); }, true},
        {"closed with the user's No",
         [](DocumentEditor& e) {
             editorPrompt = answerNo;
             EXPECT_TRUE(e.valid(cmdClose));
         },
         true},
        {"undone back to its file's text", [](DocumentEditor& e) { e.undo(); }, false},
        {"typed back by hand", [](DocumentEditor& e) { e.deleteRange(0, 5, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = open("base\r\n");
        EXPECT_FALSE(e->recoveryDue(now)) << "nothing while unmodified";
        e->insertText("more ", false);
        idleUntil(*e, now + 1999);
        EXPECT_TRUE(copies().empty()) << "not before two quiet seconds";
        idleUntil(*e, now + 1);
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_FALSE(e->recoveryDue(now)) << "nothing more while nothing changes";
        c.end(*e);
        // Checks both directions: the copy must be gone where atOnce is true and must still be
        // there where it is false.
        EXPECT_EQ(copies().empty(), c.atOnce);
        idleUntil(*e, now + 2000);
        EXPECT_TRUE(copies().empty());
        EXPECT_FALSE(e->recoveryDue(now));
        // The prompt is a global, so the answer set by one case would otherwise serve the
        // following ones.
        editorPrompt = silentEditorPrompt;
    }
    // Closed, even while modified (the window went away without lorapad being killed).
    auto e = open("base\r\n");
    e->insertText("more ", false);
    idleUntil(*e, now + 2000);
    ASSERT_EQ(copies().size(), 1u);
    // Destroying the editor takes its copy along, so a copy that remains on disk points to a
    // process that ended without doing so.
    e.reset();
    EXPECT_TRUE(copies().empty());
}

// What a copy holds comes back exactly: the bytes a save writes, the line ends and the kind.
TEST_F(DocumentRecovery, ARestoredTextSavesAsTheCopiedOneWould) {
    struct Case {
        const char* what;
        bool utf8;
        std::string file;
        std::string typed;
    };
    const Case cases[] = {
        {"a byte text", true, "caf\x82 \xff\r\n", "\xb1"},
        {"a UTF-8 text", true, "caf\xc3\xa9 \xe4\xb8\xad\r\n", "\xc3\xa9"},
        {"a Unix text", true, "one\ntwo\n", "zero\r\n"},
        {"a Unix text with a lone CR", true, "one\ntwo\n", "a\rb"},
        {"a text of another locale", false, "caf\xc3\xa9\r\n", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the file is opened and held to the end of the case, so that reading, copying
        // and restoring all happen under the same locale.
        test_support::Utf8LocaleGuard locale(c.utf8);
        auto e = open(c.file);
        ASSERT_TRUE(e->isValid);
        e->insertText(c.typed, false);
        idleUntil(*e, now + 2000);
        ASSERT_EQ(copies().size(), 1u);
        // Taken from the first editor before the restore, as the yardstick for the second.
        const std::vector<std::uint8_t> saved = e->savedBytes();
        const bool unix = e->unixLineEnds;
        const platform::TextKind kind = e->textKind;
        const std::string name = copies()[0];

        const auto text = decodeRecoveryText(test_support::readFile(dir / name));
        ASSERT_TRUE(text);
        // Opened without a file name, so the name compared below can only have come from the copy.
        auto back = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                     nullptr, "");
        ASSERT_TRUE(back->restoreText(*text));
        // The restored text counts as modified because its file does not hold it yet.
        EXPECT_TRUE(back->modified);
        EXPECT_EQ(back->fileName, e->fileName);
        EXPECT_EQ(back->savedBytes(), saved);
        EXPECT_EQ(back->unixLineEnds, unix);
        EXPECT_EQ(back->textKind, kind);
        EXPECT_EQ(editor_test::textOf(*back), editor_test::textOf(*e));
        // The copy carries the stamp of the file as the first editor knew it, not one taken afresh
        // at the restore.
        EXPECT_EQ(back->diskStamp, e->diskStamp);
        EXPECT_FALSE(back->recoveryDue(now)) << "its copy holds it already";
        // Both editors stand for the same copy; once both are gone, nothing may be left in the
        // directory.
        e.reset();
        back.reset();
        EXPECT_TRUE(copies().empty());
    }
}

}  // namespace
