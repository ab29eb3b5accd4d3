// A terminating signal from outside, whatever the program is doing: every modified text goes to
// its recovery file, the terminal is given back and the exit code is 128 plus the signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/editor_application.h"
#include "editor/file_system.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"

#include "../support/file_helpers.h"
#include "../support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;
using app::EditorApplication;

namespace {

using test_support::readFile;
using test_support::writeFile;

// Filled by recordExit through a plain function pointer, which cannot capture a fixture, hence a
// variable outside it. Keeping a list lets a test notice a second exit as well as a missing one.
std::vector<int> exitCodes;
// Returns where a real exit would not, so app->run() comes back and the test can look at the files
// and the terminal.
void recordExit(int code) { exitCodes.push_back(code); }

// Creating files in one directory fails, as it does in a directory the user cannot write.
class UnwritableDirectory : public editor::PosixFileSystem {
public:
    explicit UnwritableDirectory(fs::path d) : dir_(std::move(d)) {}
    int openat(int d, const char* p, int flags, mode_t mode) override {
        // Only an open that may create a file directly in dir_ is refused; opening existing files
        // there and creating elsewhere still work. The paths are compared by spelling, so dir_
        // must be written as pathAt gives it.
        if ((flags & O_CREAT) && fs::path(test_support::pathAt(d, p)).parent_path() == dir_) {
            errno = EACCES;
            return -1;
        }
        return PosixFileSystem::openat(d, p, flags, mode);
    }

private:
    fs::path dir_;
};

struct Signals : ::testing::Test {
    // The application holds a reference to this backend, so app has to go first: TearDown resets
    // it before term, and a test calling start() again must reset app beforehand.
    std::unique_ptr<HeadlessBackend> term;
    std::unique_ptr<EditorApplication> app;
    test_support::TempDir temp;
    // Initialised from temp, which therefore has to be declared above it.
    fs::path dir = temp.path(), home, savedCwd;
    std::string savedHome;
    bool hadHome = false;
    void (*savedExit)(int) = nullptr;

    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        home = dir / "home";
        fs::create_directory(home);
        fs::create_directory(dir / "work");
        savedCwd = fs::current_path();
        fs::current_path(dir / "work");
        // The value is copied because setenv may invalidate the pointer getenv returned; hadHome
        // tells an unset HOME from an empty one when it is put back.
        if (const char* h = std::getenv("HOME")) {
            hadHome = true;
            savedHome = h;
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        savedExit = Program::exitProcess;
        Program::exitProcess = recordExit;
        exitCodes.clear();
    }
    void TearDown() override {
        app.reset();
        term.reset();
        editor::setFileSystem(nullptr);
        Program::exitProcess = savedExit;
        if (hadHome)
            ::setenv("HOME", savedHome.c_str(), 1);
        else
            ::unsetenv("HOME");
        fs::current_path(savedCwd);
    }
    void start() {
        // The flags are global and outlive an application, so each start sets them back to the
        // same initial value.
        editor::editorFlags = editor::initialEditorFlags;
        term = std::make_unique<HeadlessBackend>(Point{80, 25});
        app = std::make_unique<EditorApplication>(*term);
    }
    // Three windows: a modified file, a modified untitled text and an unmodified file.
    void openWork() {
        // The file is written at once, but the keys below are only queued and take effect in
        // app->run(). "typed " goes in at the start of a.txt, giving "typed alpha".
        writeFile(dir / "work" / "a.txt", "alpha\r\n");
        writeFile(dir / "work" / "c.txt", "clean\r\n");
        term->keys("F3").type((dir / "work" / "c.txt").string()).keys("Enter");
        term->keys("F3").type((dir / "work" / "a.txt").string()).keys("Enter").type("typed ");
        term->keys("Alt+F N").type("untitled").keys("Enter").type("text");
    }
};

struct State {
    const char* what;
    std::function<void(HeadlessBackend&)> enter;
    // Looked for just before the signal, so a state that was not reached fails the test instead of
    // passing unnoticed.
    const char* onScreen;  // shows while the state holds
};

const State states[] = {
    {"at rest", [](HeadlessBackend&) {}, "untitled"},
    {"a dialog open", [](HeadlessBackend& t) { t.keys("Alt+S F").type("find me"); }, "find me"},
    {"a message box open", [](HeadlessBackend& t) { t.keys("Alt+W O"); }, "Save untitled file?"},
    {"a menu open", [](HeadlessBackend& t) { t.keys("Alt+W"); }, "Cascade"},
    {"a window being dragged",
     [](HeadlessBackend& t) {
         // No button release follows, so the drag is still going on when the signal comes.
         t.keys("Alt+W T").mouseDown({20, 1}).mouseMove({25, 4}).mouseMove({30, 6});
     },
     "untitled"},
    {"a window being resized", [](HeadlessBackend& t) { t.keys("Ctrl+F5 Left Left Up"); },
     "untitled"},
    {"the calculator open", [](HeadlessBackend& t) { t.keys("Alt+W L").type("12+3"); },
     "Calculator"},
};

TEST_F(Signals, EveryModifiedTextIsRecoveredWhateverIsOpen) {
    for (const State& s : states) {
        for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
            SCOPED_TRACE(std::string(s.what) + ", signal " + std::to_string(sig));
            start();
            openWork();
            s.enter(*term);
            // Queued between the state's input and the signal, so it sees the screen the signal
            // will interrupt.
            term->then([&] {
                    EXPECT_NE(term->screenText().find(s.onScreen), std::string::npos)
                        << term->screenText();
                })
                .signal(sig);
            app->run();
            // Comparing the whole list demands exactly one exit, for example {143} for SIGTERM,
            // which is 15.
            EXPECT_EQ(exitCodes, std::vector<int>{128 + sig});
            EXPECT_TRUE(term->isShutDown());
            EXPECT_EQ(readFile(dir / "work" / "a.txt.SAV"), "typed alpha\r\n");
            // An untitled text has no directory of its own; its file appears in the working
            // directory, which SetUp made dir/work.
            EXPECT_EQ(readFile(dir / "work" / "lorapad-untitled-1.SAV"), "untitled\r\ntext");
            EXPECT_FALSE(fs::exists(dir / "work" / "c.txt.SAV"));
            // The files themselves are untouched.
            EXPECT_EQ(readFile(dir / "work" / "a.txt"), "alpha\r\n");
            EXPECT_EQ(readFile(dir / "work" / "c.txt"), "clean\r\n");
            app.reset();
            exitCodes.clear();
            // A recovery file left behind would push the next round to other names, such as
            // a.txt.SAV.1.
            for (auto& e : fs::directory_iterator(dir / "work")) fs::remove_all(e.path());
            // Nothing may have gone to $HOME while the work directory took new files.
            ASSERT_TRUE(fs::is_empty(home));
        }
    }
}

TEST_F(Signals, RecoveryNeverOverwritesAndFallsBackToHome) {
    start();
    openWork();
    // Both first-choice names are taken: the named file then gets a further suffix, .SAV.1, while
    // the untitled text moves on to the next number.
    writeFile(dir / "work" / "a.txt.SAV", "an older recovery");
    writeFile(dir / "work" / "lorapad-untitled-1.SAV", "another one");
    term->signal(SIGTERM);
    app->run();
    EXPECT_EQ(readFile(dir / "work" / "a.txt.SAV"), "an older recovery");
    EXPECT_EQ(readFile(dir / "work" / "a.txt.SAV.1"), "typed alpha\r\n");
    EXPECT_EQ(readFile(dir / "work" / "lorapad-untitled-1.SAV"), "another one");
    EXPECT_EQ(readFile(dir / "work" / "lorapad-untitled-2.SAV"), "untitled\r\ntext");
    app.reset();

    // Where the directory takes no new file, $HOME takes the recovery files.
    for (auto& e : fs::directory_iterator(dir / "work")) fs::remove_all(e.path());
    start();
    openWork();
    term->keys("Alt+W T").mouseDown({20, 1}).mouseMove({24, 3});
    UnwritableDirectory unwritable(dir / "work");
    // Installed from the queue, so the files are opened with the ordinary file system and creation
    // fails only from just before the signal.
    term->then([&] { editor::setFileSystem(&unwritable); }).signal(SIGHUP);
    app->run();
    editor::setFileSystem(nullptr);
    // The list still holds the first half's SIGTERM code, so only the last entry is compared.
    EXPECT_EQ(exitCodes.back(), 128 + SIGHUP);
    EXPECT_EQ(readFile(home / "a.txt.SAV"), "typed alpha\r\n");
    EXPECT_EQ(readFile(home / "lorapad-untitled-1.SAV"), "untitled\r\ntext");
    EXPECT_FALSE(fs::exists(dir / "work" / "a.txt.SAV"));
}

TEST_F(Signals, AUnixTextIsRecoveredWithItsLineFeeds) {
    writeFile(dir / "work" / "u.txt", "one\ntwo\n");
    start();
    term->keys("F3")
        .type((dir / "work" / "u.txt").string())
        .keys("Enter")
        .keys("Ctrl+PgDn")
        .type("three")
        .keys("Enter");
    // The x goes into the dialog and must not show up in the recovered text.
    term->keys("Alt+S R").type("x");  // the Replace dialog stays open
    term->signal(SIGINT);
    app->run();
    EXPECT_EQ(exitCodes, std::vector<int>{128 + SIGINT});
    EXPECT_EQ(readFile(dir / "work" / "u.txt.SAV"), "one\ntwo\nthree\n");
}

// The report on standard error shows the names' control characters escaped; a name of the
// system's longest gets a shortened NAME.SAV, in its directory and in $HOME alike.
TEST_F(Signals, TheReportEscapesNamesAndLongNamesAreRecovered) {
    // ESC ]2; up to BEL is the sequence that sets a terminal's title, so an unescaped report would
    // act on the terminal instead of showing the name.
    const std::string hostile = "t\x1b]2;PWNED\a.txt";
    const std::string longest(255, 'n');
    // The full name plus ".SAV" would be 259 bytes; cutting it to 251 makes the result 255 again.
    const std::string shortened = std::string(251, 'n') + ".SAV";
    for (bool homeOnly : {false, true}) {
        SCOPED_TRACE(homeOnly ? "in $HOME" : "beside the file");
        writeFile(dir / "work" / hostile, "one\r\n");
        writeFile(dir / "work" / longest, "two\r\n");
        start();
        UnwritableDirectory unwritable(dir / "work");
        term->then([&] {
            app->openEditor((dir / "work" / hostile).string(), true);
            app->openEditor((dir / "work" / longest).string(), true);
        });
        // The file opened last is in front, so X goes to the long name and, after F6, Y to the
        // other.
        term->type("X").keys("F6").type("Y");
        if (homeOnly) term->then([&] { editor::setFileSystem(&unwritable); });
        term->signal(SIGTERM);
        testing::internal::CaptureStderr();
        app->run();
        const std::string report = testing::internal::GetCapturedStderr();
        // Withdrawn before unwritable is destroyed at the end of the round, since the editor was
        // given its address.
        editor::setFileSystem(nullptr);
        EXPECT_EQ(exitCodes, std::vector<int>{128 + SIGTERM});
        EXPECT_EQ(report.find('\x1b'), std::string::npos) << report;
        EXPECT_EQ(report.find('\a'), std::string::npos) << report;
        // Each control character appears as a backslash and a letter, \e and \a.
        EXPECT_NE(report.find("t\\e]2;PWNED\\a.txt saved in "), std::string::npos) << report;
        const fs::path where = homeOnly ? home : dir / "work";
        EXPECT_EQ(readFile(where / shortened), "Xtwo\r\n");
        // Only the report is escaped; the recovery file's name keeps the original bytes.
        EXPECT_EQ(readFile(where / (hostile + ".SAV")), "Yone\r\n");
        app.reset();
        exitCodes.clear();
        for (const fs::path& d : {dir / "work", home})
            for (auto& e : fs::directory_iterator(d)) fs::remove_all(e.path());
    }
}

}  // namespace
