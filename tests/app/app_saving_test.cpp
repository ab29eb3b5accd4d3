// Saving through the whole application on the headless terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "../support/file_helpers.h"
#include "app_fixture.h"

namespace fs = std::filesystem;

namespace {

using test_support::readFile;
using test_support::writeFile;

using SavingApp = app_test::HeadlessApp;

TEST_F(SavingApp, SaveAsOntoAReadOnlyFileGivesTheCreateError) {
    const fs::path p = dir / "locked.txt";
    writeFile(p, "kept\r\n");
    ::chmod(p.c_str(), 0444);
    bool refused = false;
    term.keys("Alt+F N").type("draft").keys("F2").type(p.string()).keys("Enter")
        .then([&] { refused = shows("Error creating file"); }).keys("Enter");
    run();
    EXPECT_TRUE(refused) << term.screenText();
    EXPECT_EQ(readFile(p), "kept\r\n");
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_TRUE(editors()[0]->documentEditor->modified);
}

}  // namespace
