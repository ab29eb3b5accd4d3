// Saving through the whole application on the headless terminal: files that another program
// changed meanwhile (the question, both answers, a deleted file, the commands that save) and
// files that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "../support/file_helpers.h"
#include "../support/utf8_locale.h"
#include "app_fixture.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;
using test_support::writeFile;

struct SavingApp : app_test::HeadlessApp {
    // The question, as it wraps below a short file name.
    bool asks() const {
        return shows("Warning") && shows("changed on disk.") && shows("Overwrite it?");
    }
    // Opens the file in a window of its own and types in front of its text.
    void openAndType(const fs::path& p, std::string_view text) {
        term.keys("F3").type(p.string()).keys("Enter").type(text);
        run();
    }
};

TEST_F(SavingApp, F2OverAFileChangedSinceItWasLoadedAsksAndFollowsTheAnswer) {
    for (const char* reply : {"Y", "N"}) {
        SCOPED_TRACE(reply);
        const fs::path p = dir / (std::string(reply) + ".txt");
        writeFile(p, "ours\r\n");
        openAndType(p, "mine ");
        writeFile(p, "changed by another program\r\n");
        bool asked = false;
        term.keys("F2").then([&] { asked = asks(); }).keys(reply);
        run();
        EXPECT_TRUE(asked) << term.screenText();
        EXPECT_FALSE(asks());
        const bool yes = std::string(reply) == "Y";
        EXPECT_EQ(readFile(p), yes ? "mine ours\r\n" : "changed by another program\r\n");
        EXPECT_EQ(editors()[0]->documentEditor->modified, !yes);
        if (yes) {
            EXPECT_EQ(readFile(dir / "Y.BAK"), "changed by another program\r\n");
        }
    }
}

TEST_F(SavingApp, AFileDeletedMeanwhileIsWrittenAgainWithoutAQuestion) {
    const fs::path p = dir / "gone.txt";
    writeFile(p, "ours\r\n");
    openAndType(p, "mine ");
    fs::remove(p);
    bool asked = true;
    term.keys("F2").then([&] { asked = asks() || shows("Error"); });
    run();
    EXPECT_FALSE(asked) << term.screenText();
    EXPECT_EQ(readFile(p), "mine ours\r\n");
    EXPECT_FALSE(editors()[0]->documentEditor->modified);
}

TEST_F(SavingApp, ASecondF2AfterASaveAsksNothing) {
    const fs::path p = dir / "twice.txt";
    writeFile(p, "ours\r\n");
    openAndType(p, "one ");
    bool asked = true;
    term.keys("F2").type("two ").keys("F2").then([&] { asked = asks(); });
    run();
    EXPECT_FALSE(asked) << term.screenText();
    EXPECT_EQ(readFile(p), "one two ours\r\n");
    EXPECT_FALSE(editors()[0]->documentEditor->modified);
}

TEST_F(SavingApp, SaveAllAndTheQuitQuestionAskToo) {
    const fs::path a = dir / "a.txt";
    const fs::path b = dir / "b.txt";
    writeFile(a, "A\r\n");
    writeFile(b, "B\r\n");
    openAndType(a, "1");
    openAndType(b, "2");
    writeFile(b, "theirs\r\n");
    // Save all: b is in front and is asked about first; No stops there.
    bool asked = false;
    term.keys("Alt+F L").then([&] { asked = asks(); }).keys("N");
    run();
    EXPECT_TRUE(asked);
    EXPECT_EQ(readFile(b), "theirs\r\n");
    EXPECT_EQ(readFile(a), "A\r\n");
    // Quitting: Yes to saving b, No to overwriting it, and the program stays.
    asked = false;
    term.keys("Alt+X")
        .then([&] { EXPECT_TRUE(shows("modified. Save?")) << term.screenText(); })
        .keys("Y")
        .then([&] { asked = asks(); })
        .keys("N");
    run();
    EXPECT_TRUE(asked);
    ASSERT_EQ(editors().size(), 2u);
    EXPECT_TRUE(editors()[0]->documentEditor->modified);
    EXPECT_EQ(readFile(b), "theirs\r\n");
    // Yes overwrites; the next window's save goes through unasked.
    term.keys("Alt+F L").then([&] { asked = asks(); }).keys("Y");
    run();
    EXPECT_TRUE(asked);
    EXPECT_EQ(readFile(b), "2B\r\n");
    EXPECT_EQ(readFile(a), "1A\r\n");
}

TEST_F(SavingApp, SaveAsOntoAReadOnlyFileGivesTheCreateError) {
    const fs::path p = dir / "locked.txt";
    writeFile(p, "kept\r\n");
    ::chmod(p.c_str(), 0444);
    bool refused = false;
    term.keys("Alt+F N")
        .type("draft")
        .keys("F2")
        .type(p.string())
        .keys("Enter")
        .then([&] { refused = shows("Error creating file"); })
        .keys("Enter");
    run();
    EXPECT_TRUE(refused) << term.screenText();
    EXPECT_EQ(readFile(p), "kept\r\n");
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_TRUE(editors()[0]->documentEditor->modified);
}

}  // namespace

// A text that starts empty is written with LF alone in a UTF-8 locale, as new files are on the
// system, and keeps that through Save as; a loaded file keeps its line ends; in another locale
// everything is written with CR LF as designed.
TEST_F(SavingApp, NewTextsAreUnixTextsInAUtf8Locale) {
    struct Case {
        const char* start;
        const char* file;  // what is on disk before, or null for no file
        bool utf8;
        const char* saved;
    } cases[] = {
        {"File New", nullptr, true, "one\ntwo"},
        {"File New", nullptr, false, "one\r\ntwo"},
        {"a name with no file yet", nullptr, true, "one\ntwo"},
        {"a name with no file yet", nullptr, false, "one\r\ntwo"},
        {"an empty file", "", true, "one\ntwo"},
        {"an empty file", "", false, "one\r\ntwo"},
        {"a DOS file", "\r\n", true, "one\r\ntwo\r\n"},
        {"a Unix file", "\n", false, "one\ntwo\n"},
        {"a file without a line end", "!", true, "one\r\ntwo!"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.utf8 ? " in UTF-8" : " in code page 437"));
        test_support::Utf8LocaleGuard locale(c.utf8);
        const fs::path p = dir / ("t" + std::to_string(++n) + ".txt");
        if (c.file) writeFile(p, c.file);
        if (std::string_view(c.start) == "File New")
            term.keys("Alt+F N");
        else if (c.file)
            term.keys("F3").type(p.string()).keys("Enter");
        else
            startWith({p.string()});
        term.type("one").keys("Enter").type("two").keys("F2");
        if (std::string_view(c.start) == "File New") term.type(p.string()).keys("Enter");
        run();
        EXPECT_EQ(readFile(p), c.saved);
        // Save as writes the same line ends under the new name.
        const fs::path again = dir / ("again" + std::to_string(n) + ".txt");
        term.keys("Alt+F A").type(again.string()).keys("Enter");
        run();
        EXPECT_EQ(readFile(again), c.saved);
        term.keys("Alt+F3");
        run();
        EXPECT_TRUE(editors().empty()) << term.screenText();
    }
}
