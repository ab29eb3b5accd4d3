// Timed recovery through the whole application: copies made from the quiet moments of the loop,
// and, after a lorapad was killed, the copies offered back on opening the file and at start-up.
// A killed lorapad is a child process that ends without running a destructor.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editor_application.h"
#include "editor/recovery_store.h"
#include "platform/headless_backend.h"
#include "platform/program.h"

#include "../editor/editor_support.h"
#include "../support/editor_globals.h"
#include "../support/file_helpers.h"
#include "../support/temp_dir.h"
#include "../support/utf8_locale.h"

namespace fs = std::filesystem;
using app::EditorApplication;
using platform::HeadlessBackend;
using test_support::readFile;
using test_support::writeFile;

namespace {

using Script = std::function<void(EditorApplication&, HeadlessBackend&)>;

// Files named on a command line with nothing else on it.
std::vector<app::FileArgument> namedFiles(const std::vector<std::string>& names) {
    std::vector<app::FileArgument> files;
    for (const std::string& n : names) files.push_back({n});
    return files;
}

struct Recovered : ::testing::Test {
    test_support::TempDir scratch;
    test_support::WorkingDirectory cwd{scratch.path()};
    test_support::EditorGlobals globals;
    fs::path dir = scratch.path();
    fs::path recovery = dir / "state" / "lorapad" / "recovery";
    std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";

    std::unique_ptr<HeadlessBackend> term;
    std::unique_ptr<EditorApplication> app;

    void SetUp() override { ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1); }
    void TearDown() override {
        app.reset();
        term.reset();
        ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    }

    // A lorapad that runs the script and is then killed: its copies stay, its lock goes.
    void killedAfter(const Script& script) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            HeadlessBackend t({80, 25});
            auto* a = new EditorApplication(t);  // never destroyed: the process is killed
            script(*a, t);
            a->run();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A fresh lorapad in this process, with the files named on its command line.
    void start(std::vector<std::string> named = {}) {
        app.reset();
        term = std::make_unique<HeadlessBackend>(platform::Point{80, 25});
        app = std::make_unique<EditorApplication>(*term);
        app->openAtStart(namedFiles(named));
    }
    void run() { app->run(); }
    bool shows(std::string_view text) const {
        return term->screenText().find(text) != std::string::npos;
    }
    std::vector<editor::DocumentEditor*> editors() const {
        std::vector<editor::DocumentEditor*> out;
        for (platform::Window* w : app->windowsFrontToBack())
            if (auto* e = dynamic_cast<editor::EditorWindow*>(w); e && e != app->clipboardWindow)
                out.push_back(e->documentEditor);
        return out;
    }
    // The texts of the copies in the recovery directory, in name order.
    std::vector<std::string> copies() const {
        std::vector<fs::path> names;
        std::error_code ec;
        for (auto& f : fs::directory_iterator(recovery, ec))
            if (f.path().extension() == ".recovery") names.push_back(f.path());
        std::sort(names.begin(), names.end());
        std::vector<std::string> out;
        for (const fs::path& p : names) {
            const auto text = editor::decodeRecoveryText(readFile(p));
            out.push_back(text ? text->bytes : "(not a copy)");
        }
        return out;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

// The file opened, typed into and left quiet for three seconds: a copy is made.
Script typedInto(const char* name, const char* typed) {
    return [=](EditorApplication& a, HeadlessBackend& t) {
        a.openAtStart(namedFiles({name}));
        t.type(typed).advance(3000);
    };
}

// The questions as they show in their boxes, wrapped: a line of each.
constexpr const char* openQuestion = "Restore them?";
constexpr const char* startQuestion = "not saved. Open them?";

TEST_F(Recovered, OpeningAFileWithANewerCopyAsksAndTheAnswerIsFollowed) {
    for (const char* answer : {"Y", "N", "Esc"}) {
        SCOPED_TRACE(answer);
        writeFile(dir / "doc.txt", "kept\r\n");
        killedAfter(typedInto("doc.txt", "typed "));
        ASSERT_EQ(copies(), std::vector<std::string>{"typed kept\r\n"});
        start({"doc.txt"});
        bool asked = false;
        term->then([&] { asked = shows(openQuestion) && shows("Unsaved changes to"); })
            .keys(answer);
        run();
        EXPECT_TRUE(asked) << term->screenText();
        EXPECT_EQ(readFile(dir / "doc.txt"), "kept\r\n") << "the file is untouched";
        const std::string a = answer;
        if (a == "Y") {
            ASSERT_EQ(editors().size(), 1u);
            EXPECT_EQ(editor_test::textOf(*editors()[0]), "typed kept\r\n");
            EXPECT_TRUE(editors()[0]->modified);
            EXPECT_EQ(editors()[0]->fileName, path("doc.txt"));
            EXPECT_EQ(copies().size(), 1u) << "the copy is this lorapad's now";
            term->keys("F2");
            run();
            EXPECT_FALSE(shows("changed on disk"));
            EXPECT_EQ(readFile(dir / "doc.txt"), "typed kept\r\n");
            EXPECT_TRUE(copies().empty()) << "saved: the copy goes";
        } else if (a == "N") {
            ASSERT_EQ(editors().size(), 1u);
            EXPECT_EQ(editor_test::textOf(*editors()[0]), "kept\r\n");
            EXPECT_FALSE(editors()[0]->modified);
            EXPECT_TRUE(copies().empty()) << "No deletes the copy";
        } else {
            EXPECT_TRUE(editors().empty()) << "Cancel opens nothing";
            EXPECT_EQ(copies(), std::vector<std::string>{"typed kept\r\n"}) << "and keeps it";
            term->keys("F3").type(path("doc.txt")).keys("Enter");
            term->then([&] { asked = shows(openQuestion); }).keys("Esc");
            asked = false;
            run();
            EXPECT_TRUE(asked) << "asked again the next time";
        }
        app.reset();  // a lorapad that ends leaves nothing of its own
        EXPECT_EQ(copies().size(), a == "Esc" ? 1u : 0u);
        fs::remove_all(dir / "state");
    }
}

// The copy is the text as it was typed over the file it was loaded from: a file changed on disk
// after that gets the designed question at the first save.
TEST_F(Recovered, TheFirstSaveAsksWhenTheFileChangedUnderTheCopy) {
    writeFile(dir / "doc.txt", "first\r\n");
    killedAfter([&](EditorApplication& a, HeadlessBackend& t) {
        a.openAtStart(namedFiles({"doc.txt"}));
        t.then([&] { writeFile(dir / "doc.txt", "changed by another program\r\n"); })
            .type("typed ")
            .advance(3000);
    });
    start({"doc.txt"});
    bool asked = false;
    term->keys("Y F2").then([&] { asked = shows("has changed on disk. Overwrite it?"); }).keys("Y");
    run();
    EXPECT_TRUE(asked) << term->screenText();
    EXPECT_EQ(readFile(dir / "doc.txt"), "typed first\r\n");

    // A copy older than its file is not offered on opening it (the file holds newer work).
    writeFile(dir / "old.txt", "old\r\n");
    killedAfter(typedInto("old.txt", "lost? "));
    writeFile(dir / "old.txt", "newer work\r\n");
    start({"old.txt"});
    run();
    EXPECT_FALSE(shows(openQuestion));
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editor_test::textOf(*editors()[0]), "newer work\r\n");
    app.reset();
    EXPECT_EQ(copies(), std::vector<std::string>{"lost? old\r\n"}) << "kept for the start-up box";
}

TEST_F(Recovered, AtStartUpTheTextsOfAnEarlierSessionAreOffered) {
    for (const char* answer : {"Esc", "N", "Y"}) {
        SCOPED_TRACE(answer);
        writeFile(dir / "other.txt", "other\r\n");
        killedAfter([](EditorApplication& a, HeadlessBackend& t) {
            a.openAtStart(namedFiles({"other.txt"}));
            t.type("X").keys("Alt+F N").type("draft").advance(3000);
        });
        ASSERT_EQ(copies().size(), 2u);
        start();
        bool asked = false;
        term->then([&] { asked = shows(startQuestion); }).keys(answer);
        run();
        EXPECT_TRUE(asked) << term->screenText();
        const std::string a = answer;
        if (a == "Y") {
            ASSERT_EQ(editors().size(), 2u);
            editor::DocumentEditor* untitled = editors()[0];
            editor::DocumentEditor* other = editors()[1];
            if (!untitled->fileName.empty()) std::swap(untitled, other);
            EXPECT_EQ(untitled->fileName, "");
            EXPECT_EQ(editor_test::textOf(*untitled), "draft");
            EXPECT_EQ(other->fileName, path("other.txt"));
            EXPECT_EQ(editor_test::textOf(*other), "Xother\r\n");
            EXPECT_TRUE(untitled->modified && other->modified);
            EXPECT_TRUE(shows("Untitled"));
            EXPECT_EQ(readFile(dir / "other.txt"), "other\r\n");
        } else {
            EXPECT_TRUE(editors().empty());
            EXPECT_EQ(copies().size(), a == "Esc" ? 2u : 0u) << "Cancel keeps them, No deletes";
        }
        // Cancel kept them: the next start asks again.
        if (a == "Esc") {
            start();
            asked = false;
            term->then([&] { asked = shows(startQuestion); }).keys("N");
            run();
            EXPECT_TRUE(asked);
            EXPECT_TRUE(copies().empty());
        }
        app.reset();
        fs::remove_all(dir / "state");
    }
}

// A file named on the command line is asked about when it opens, not in the start-up box.
TEST_F(Recovered, AFileNamedOnTheCommandLineIsAskedAboutOnItsOwn) {
    writeFile(dir / "named.txt", "named\r\n");
    killedAfter([](EditorApplication& a, HeadlessBackend& t) {
        a.openAtStart(namedFiles({"named.txt"}));
        t.type("1").keys("Alt+F N").type("2").advance(3000);
    });
    ASSERT_EQ(copies().size(), 2u);
    start({"named.txt"});
    std::vector<bool> asked;
    term->then([&] { asked.push_back(shows(startQuestion)); })
        .keys("Y")
        .then([&] { asked.push_back(shows(openQuestion)); })
        .keys("Y");
    run();
    EXPECT_EQ(asked, (std::vector<bool>{true, true}));
    ASSERT_EQ(editors().size(), 2u);
    EXPECT_EQ(editors()[0]->fileName, path("named.txt")) << "the named file in front";
    EXPECT_EQ(editor_test::textOf(*editors()[0]), "1named\r\n");
    EXPECT_EQ(editor_test::textOf(*editors()[1]), "2");
}

// Byte for byte: a byte text, a UTF-8 text and a Unix text come back as they were typed and
// save as the killed lorapad would have saved them.
TEST_F(Recovered, RestoredTextsSaveByteForByte) {
    test_support::Utf8LocaleGuard utf8;
    struct Case {
        const char* what;
        std::string file;
        std::string typed;  // as typed, UTF-8
        std::string saved;
    };
    const Case cases[] = {
        {"a byte text", "caf\x82 \xff\r\n", "\xc3\xa9",
         "\x82"
         "caf\x82 \xff\r\n"},
        {"a UTF-8 text", "caf\xc3\xa9 \xe4\xb8\xad\r\n", "\xc3\xa9",
         "\xc3\xa9"
         "caf\xc3\xa9 \xe4\xb8\xad\r\n"},
        {"a Unix text", "one\ntwo\n", "zero", "zeroone\ntwo\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "kind.txt", c.file);
        killedAfter([&](EditorApplication& a, HeadlessBackend& t) {
            a.openAtStart(namedFiles({"kind.txt"}));
            t.typeUtf8(c.typed).keys("Enter Up").advance(3000);
        });
        start({"kind.txt"});
        term->keys("Y Down Backspace F2");
        run();
        EXPECT_EQ(readFile(dir / "kind.txt"), c.saved);
        app.reset();
        fs::remove_all(dir / "state");
    }
}

// The copy follows the text from the loop's quiet moments: two seconds after the last change,
// at least every thirty while typing goes on, none while the text is unmodified, and the loop
// waits with no time limit once nothing is due.
TEST_F(Recovered, CopiesAreMadeInQuietMomentsOnly) {
    writeFile(dir / "doc.txt", "kept\r\n");
    start({"doc.txt"});
    std::vector<std::vector<std::string>> seen;
    std::vector<int> timeouts;
    auto look = [&] {
        seen.push_back(copies());
        timeouts.push_back(term->lastWaitTimeout());
    };
    term->advance(5000).then(look);  // 0: nothing typed
    for (int i = 0; i < 12; ++i) term->type("a").advance(1500);
    term->then(look);  // 1: 18 s of typing with pauses under two seconds
    for (int i = 0; i < 9; ++i) term->type("b").advance(1500);
    term->then(look);                          // 2: past 30 s of typing
    term->type("c").advance(1999).then(look);  // 3: a pause just short of two seconds
    term->advance(1).then(look);               // 4: two quiet seconds
    term->advance(60000).then(look);           // 5: a minute later
    run();
    const std::string a12(12, 'a'), b9(9, 'b');
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], std::vector<std::string>{});
    EXPECT_EQ(timeouts[0], -1) << "no wake-up while nothing is due";
    EXPECT_EQ(seen[1], std::vector<std::string>{});
    ASSERT_EQ(seen[2].size(), 1u);
    EXPECT_EQ(seen[2][0].find(a12), 0u) << "the copy made 30 s into the typing";
    EXPECT_GT(timeouts[2], 0) << "a copy is due: the wait has a limit";
    EXPECT_EQ(seen[4], std::vector<std::string>{a12 + b9 + "ckept\r\n"});
    EXPECT_NE(seen[3], seen[4]);
    EXPECT_EQ(seen[5], seen[4]);
    EXPECT_EQ(timeouts[5], -1);

    // A terminating signal brings the copy up to date, beside the .SAV file.
    void (*savedExit)(int) = platform::Program::exitProcess;
    platform::Program::exitProcess = [](int) {};
    term->type("d").signal(SIGTERM);
    run();
    platform::Program::exitProcess = savedExit;
    EXPECT_EQ(copies(), std::vector<std::string>{a12 + b9 + "cdkept\r\n"});
    EXPECT_EQ(readFile(dir / "doc.txt.SAV"), a12 + b9 + "cdkept\r\n");
}

}  // namespace
