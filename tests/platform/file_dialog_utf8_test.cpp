// The file dialog in a UTF-8 locale: names listed, shown and typed as UTF-8, and a name that is
// not UTF-8 shown in code-page-437 glyphs and still opened from the list.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../support/utf8_locale.h"
#include "platform/commands.h"
#include "platform/dialog_data.h"
#include "platform/file_dialog.h"
#include "platform/headless_backend.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/program.h"
#include "platform/text_width.h"

#include "../support/temp_dir.h"

using test_support::Utf8LocaleGuard;

using namespace platform;

namespace {

const std::string illFormed = "bad\xE9.txt";  // a Latin-1 é

class FileDialogUtf8Test : public ::testing::Test {
protected:
    void SetUp() override {
        historyClear();
        saved = currentDirectory();
        for (const std::string& name : {std::string("café.txt"), std::string("中文.txt"), illFormed,
                                        std::string("a中中中中中中中中中中.txt")})
            std::ofstream(root + "/" + name) << "x";
        ASSERT_EQ(mkdir((root + "/données").c_str(), 0755), 0);
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(chdir(saved.c_str()), 0); }
    std::uint16_t run(FileDialog* d, std::string& name) {
        DataRecord rec;
        rec.text(name, 79);
        return app.executeDialog(d, &rec);
    }
    FileDialog* openDialog() {
        return new FileDialog("*.*", "Open file", "~N~ame", fileDialogOpen, 100);
    }
    std::string shown(const View* v, int y = 0) const {
        Point at = v->makeGlobal({0, y});
        return term.screenText(Rect(at, at + Point{v->size.x, 1}));
    }
    // A list row's left column: a blank, the text padded to 20 cells, the divider.
    static std::string column(const std::string& text) {
        return " " + text +
               std::string(static_cast<std::size_t>(20 - textWidth(TextKind::utf8, text)), ' ') +
               "\u2502";
    }

    Utf8LocaleGuard utf8;
    test_support::TempDir scratch;
    std::string root = scratch.string();
    std::string saved;
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(FileDialogUtf8Test, NamesAreListedDecoded) {
    FileDialog* d = openDialog();
    std::vector<std::string> rows;
    std::string pane, line;
    term.then([&] {
            for (int y = 0; y < 5; ++y) {
                const std::string row = shown(d->fileList, y);
                rows.push_back(row.substr(0, row.find("\u2502") + 3));
            }
        })
        .keys("Tab Down Down Down Down")  // ../ données/ a中… badΘ.txt café.txt
        .then([&] {
            pane = shown(d->infoPane);
            line = shown(d->nameLine);
        })
        .keys("Esc");
    std::string chosen;
    EXPECT_EQ(run(d, chosen), cmdCancel);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        column("../"), column("données/"),
                        column("a中中中中中中中中中 "),  // the tenth 中 would be cut: a blank
                        column("badΘ.txt"), column("café.txt")}));
    EXPECT_NE(pane.find(" " + root + "/café.txt "), std::string::npos) << pane;
    EXPECT_EQ(line.rfind(" café.txt ", 0), 0u) << line;
}

TEST_F(FileDialogUtf8Test, ANameTypedAsShownOpensThatFile) {
    for (const char* name : {"café.txt", "中文.txt"}) {
        std::string chosen;
        term.typeUtf8(name).keys("Enter");
        EXPECT_EQ(run(openDialog(), chosen), cmdFileDialogAccept);
        EXPECT_EQ(chosen, root + "/" + name);
    }
    // Down into a directory with a UTF-8 name, typed as well.
    std::string chosen;
    term.typeUtf8("données/../café.txt").keys("Enter");
    EXPECT_EQ(run(openDialog(), chosen), cmdFileDialogAccept);
    EXPECT_EQ(chosen, root + "/café.txt");
}

TEST_F(FileDialogUtf8Test, ANameThatIsNotUtf8OpensFromTheList) {
    FileDialog* d = openDialog();
    std::string line, chosen;
    term.keys("Tab Down Down Down").then([&] { line = shown(d->nameLine); }).keys("Enter");
    EXPECT_EQ(run(d, chosen), cmdFileDialogAccept);
    EXPECT_EQ(line.rfind(" badΘ.txt ", 0), 0u) << line;
    EXPECT_EQ(chosen, root + "/" + illFormed);
}

}  // namespace
