// Files named on the command line, on the headless terminal: the order, the window in front,
// names that do not exist yet, and names that cannot be opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/editor_application.h"
#include "editor/commands.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"

#include "../support/file_helpers.h"
#include "app_fixture.h"

namespace fs = std::filesystem;
using app::EditorApplication;
using editor::EditorWindow;
using test_support::readFile;
using test_support::writeFile;

namespace {

struct CommandLineFiles : app_test::HeadlessApp {
    // The editors' file names, front to back.
    std::vector<std::string> openNames() const {
        std::vector<std::string> out;
        for (EditorWindow* e : editors()) out.push_back(e->documentEditor->fileName);
        return out;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(CommandLineFiles, OpenInTheOrderGivenWithTheFirstInFront) {
    writeFile(dir / "a.txt", "alpha\r\n");
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / "b.txt", "beta\n");
    app->openAtStart({"a.txt", path("sub/b.txt"), "sub/../c.txt"});
    app->run();
    EXPECT_EQ(openNames(),
              (std::vector<std::string>{path("a.txt"), path("sub/b.txt"), path("c.txt")}));
    auto* front = dynamic_cast<EditorWindow*>(app->desktop->current);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->documentEditor->fileName, path("a.txt"));
    EXPECT_TRUE(shows("alpha"));
    EXPECT_EQ(front->getBounds(), app->desktop->getExtent());
}

TEST_F(CommandLineFiles, AMissingNameOpensAnEmptyWindowThatTheFirstSaveCreates) {
    app->openAtStart({"new.txt"});
    term.then([&] {
        EXPECT_TRUE(shows(path("new.txt"))) << term.screenText();
        EXPECT_FALSE(shows("Error"));
        EXPECT_FALSE(fs::exists(dir / "new.txt"));
    });
    term.type("hello").keys("F2");
    app->run();
    ASSERT_EQ(openNames(), std::vector<std::string>{path("new.txt")});
    EXPECT_FALSE(app->windowsFrontToBack().empty());
    EXPECT_EQ(readFile(dir / "new.txt"), "hello");
    auto* front = dynamic_cast<EditorWindow*>(app->desktop->current);
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->documentEditor->modified);
}

TEST_F(CommandLineFiles, AFileThatAnotherProgramCreatesMeanwhileIsNotOverwrittenUnasked) {
    app->openAtStart({"new.txt"});
    term.type("mine").then([&] { writeFile(dir / "new.txt", "theirs\r\n"); });
    bool asked = false;
    term.keys("F2")
        .then([&] { asked = shows("changed on disk.") && shows("Overwrite it?"); })
        .keys("N");
    app->run();
    EXPECT_TRUE(asked) << term.screenText();
    EXPECT_EQ(readFile(dir / "new.txt"), "theirs\r\n");
    EXPECT_TRUE(editors()[0]->documentEditor->modified);
}

TEST_F(CommandLineFiles, EachNameThatCannotBeOpenedGetsItsErrorBoxAndTheOthersStillOpen) {
    writeFile(dir / "a.txt", "alpha\r\n");
    writeFile(dir / "b.txt", "beta\r\n");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    writeFile(dir / "locked", "locked\r\n");
    fs::permissions(dir / "locked", fs::perms::owner_read);
    app->openAtStart({"a.txt", "folder", "pipe", "b.txt", "locked"});
    for (const char* bad : {"folder", "pipe", "locked"}) {
        term.then([&, bad] {
                // The screen is up behind the box.
                EXPECT_TRUE(shows("F10 Menu"));
                EXPECT_TRUE(shows("Error reading file")) << term.screenText();
                EXPECT_TRUE(shows(path(bad) + ".")) << term.screenText();
            })
            .keys("Enter");
    }
    term.then([&] { EXPECT_FALSE(shows("Error")) << term.screenText(); });
    app->run();
    EXPECT_TRUE(term.scriptDone());
    EXPECT_EQ(openNames(), (std::vector<std::string>{path("a.txt"), path("b.txt")}));
}

}  // namespace
