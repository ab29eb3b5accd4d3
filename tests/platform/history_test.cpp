// History lists: the rules of a list, recording when a dialog ends, and choosing an entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/utf8_locale.h"
#include "platform/button.h"
#include "platform/commands.h"
#include "platform/dialog.h"
#include "platform/dialog_data.h"
#include "platform/headless_backend.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/keys.h"
#include "platform/program.h"

using test_support::Utf8LocaleGuard;

using namespace platform;

namespace {

using List = std::vector<std::string>;

TEST(HistoryList, NewestFirstWithoutDuplicatesOrEmptyTextsAndAtMostTwenty) {
    historyClear();
    historyAdd(10, "alpha");
    historyAdd(10, "beta");
    historyAdd(10, "");
    historyAdd(10, "alpha");
    historyAdd(11, "other");
    historyAdd(0, "zero");
    EXPECT_EQ(historyList(10), (List{"alpha", "beta"}));
    EXPECT_EQ(historyList(11), (List{"other"}));
    EXPECT_EQ(historyList(0), (List{"zero"}));
    EXPECT_TRUE(historyList(12).empty());
    for (int i = 0; i < 25; ++i) historyAdd(10, "t" + std::to_string(i));
    ASSERT_EQ(historyList(10).size(), historyLimit);
    EXPECT_EQ(historyList(10).front(), "t24");
    EXPECT_EQ(historyList(10).back(), "t5");
    historyAdd(10, "Alpha");  // texts differing in case are different texts
    historyAdd(10, "t5");
    EXPECT_EQ(historyList(10)[0], "t5");
    EXPECT_EQ(historyList(10)[1], "Alpha");
    EXPECT_EQ(historyList(10).size(), historyLimit);
}

// One input line with its history button: the line at (3, 2) to (25, 3) and the button right of
// it; OK is the default button, and a second button ends the dialog with 800.
class AcceptingDialog : public Dialog {
public:
    AcceptingDialog() : Dialog(Rect(0, 0, 40, 14), "Search") {}
    void handleEvent(Event& e) override {
        Dialog::handleEvent(e);
        if (e.what == eventCommand && e.message.command == cmdFileDialogAccept) {
            clearEvent(e);
            endModal(cmdFileDialogAccept);
        }
    }
};

Dialog* historyDialog(std::uint16_t id) {
    auto* d = new AcceptingDialog;
    auto* line = new InputLine(Rect(3, 2, 25, 3), 80);
    d->insert(line);
    d->insert(new HistoryButton(Rect(25, 2, 28, 3), line, id));
    d->insert(new Button(Rect(3, 10, 13, 12), "O~K~", cmdOK, buttonDefault));
    d->insert(new Button(Rect(15, 10, 25, 12), "~A~ccept", cmdFileDialogAccept, buttonNormal));
    d->insert(new Button(Rect(27, 10, 37, 12), "Cancel", cmdCancel, buttonNormal));
    d->selectFirst();
    return d;
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { historyClear(); }
    std::uint16_t run(std::uint16_t id, std::string& text) {
        DataRecord rec;
        rec.text(text, 80);
        return app.executeDialog(historyDialog(id), &rec);
    }
    HeadlessBackend term{{80, 25}};
    Program app{term};
};

TEST_F(HistoryTest, RecordedWhenTheDialogEndsWithAnythingButCancel) {
    struct Case {
        const char* typed;
        const char* finish;
        List after;
    };
    const Case cases[] = {
        {"first", "Enter", {"first"}},
        {"second", "Alt+A", {"second", "first"}},  // 800 counts too
        {"third", "Esc", {"second", "first"}},
        {"fourth", "Tab Tab Tab Enter", {"second", "first"}},  // the Cancel button
        {"first", "Enter", {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string text;
        term.type(c.typed).keys(c.finish);
        run(10, text);
        EXPECT_EQ(historyList(10), c.after);
    }
    // An empty line records nothing.
    std::string empty;
    term.keys("Enter");
    run(10, empty);
    EXPECT_EQ(historyList(10).size(), 2u);
}

TEST_F(HistoryTest, TwoDialogsWithTheSameIdShareTheList) {
    std::string a, b;
    term.type("from find").keys("Enter");
    run(10, a);
    // A second dialog with id 10 offers the text: Down opens the list, Enter takes the entry.
    term.keys("Down Enter Enter");
    run(10, b);
    EXPECT_EQ(b, "from find");
    // Another id has its own list.
    std::string c = "untouched";
    term.keys("Down Enter Enter");
    run(11, c);
    EXPECT_EQ(c, "untouched");
    EXPECT_EQ(historyList(11), (List{"untouched"}));
}

TEST_F(HistoryTest, TheListOpensUnderTheLineAndAnEntryIsChosen) {
    historyAdd(10, "oldest");
    historyAdd(10, "middle");
    historyAdd(10, "newest");
    std::string shown;
    std::string text = "typed";
    // The button at screen (25..27, 3): the dialog is at the desktop's top-left corner.
    term.click({26, 3})
        .then([&] { shown = term.screenText(Rect(2, 2, 30, 9)); })
        .keys("Down Down Enter")
        .keys("End")
        .type("!")
        .keys("Enter");
    EXPECT_EQ(run(10, text), cmdOK);
    EXPECT_EQ(text, "oldest!");
    EXPECT_EQ(historyList(10), (List{"oldest!", "newest", "middle", "oldest"}));
    EXPECT_EQ(shown,
              "╔═[■]══════════════════╗    |\n"
              "║ newest               ▲↓▌  |\n"
              "║ middle               ■    |\n"
              "║ oldest               ▒    |\n"
              "║                      ▒    |\n"
              "║                      ▒    |\n"
              "║                      ▼    |");
}

TEST_F(HistoryTest, EscAndAClickOutsideLeaveTheLineAsItWas) {
    historyAdd(10, "entry");
    for (const char* how : {"Esc", "click"}) {
        SCOPED_TRACE(how);
        std::string text = "mine";
        term.keys("Down");
        if (std::string(how) == "Esc")
            term.keys("Esc");
        else
            term.click({60, 20});
        term.keys("Enter");
        EXPECT_EQ(run(10, text), cmdOK);
        EXPECT_EQ(text, "mine");
    }
}

TEST_F(HistoryTest, EntriesAreShownAsTheLocaleSays) {
    Utf8LocaleGuard utf8;
    historyAdd(10, "caf\xE9 bytes");
    historyAdd(10, "café 中文");
    std::string shown;
    std::string text;
    term.click({26, 3})
        .then([&] { shown = term.screenText(Rect(2, 3, 30, 5)); })
        .keys("Enter Enter");
    EXPECT_EQ(run(10, text), cmdOK);
    EXPECT_EQ(text, "café 中文");
    EXPECT_EQ(shown,
              "║ café 中文            ▲↓▌  |\n"
              "║ cafΘ bytes           ■    |");
}

}  // namespace
