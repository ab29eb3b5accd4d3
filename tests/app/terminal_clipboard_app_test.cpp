// Cut and Copy hand what Paste would bring to the terminal's clipboard as well: UTF-8 from
// both kinds of text, each CR LF as LF, with the screen update that follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/file_helpers.h"
#include "../support/utf8_locale.h"
#include "app_fixture.h"
#include "platform/cp437.h"

namespace {

struct Case {
    const char* what;
    bool utf8Locale;
    const char* file;
    const char* keys;  // after the file is open, the cursor at its start
    std::vector<std::string> sent;
    const char* left;  // the start of the first line afterwards, as its bytes
};

const Case cases[] = {
    {"a UTF-8 text of Unix lines",
     true,
     "naïve 中\nline two\n",
     "Shift+Down Shift+End Ctrl+Ins",
     {"naïve 中\nline two"},
     "naïve 中"},
    {"a byte text: its bytes as their glyphs",
     true,
     "caf\x82 \xC9\xCD\r\nnext\r\n",
     "Shift+Down Shift+End Ctrl+Ins",
     {"café ╔═\nnext"},
     "café ╔═"},
    {"a byte text outside a UTF-8 locale",
     false,
     "caf\x82\r\n",
     "Shift+End Ctrl+Ins",
     {"café"},
     "caf\x82"},
    {"a tab and a control byte pass as they are",
     true,
     "a\tb\x01\n",
     "Shift+End Ctrl+K K",
     {"a\tb\x01"},
     "a"},
    {"cut, then copy: each goes out",
     true,
     "one two\n",
     "Shift+Ctrl+Right Shift+Del Shift+End Ctrl+Ins",
     {"one ", "two"},
     "two"},
    {"a copy of nothing sends nothing", true, "text\n", "Ctrl+K K", {}, "text"},
};

TEST(TerminalClipboard, CutAndCopySendWhatPasteWouldBring) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Utf8LocaleGuard locale{c.utf8Locale};
        app_test::AppSession s;
        test_support::writeFile(s.dir / "t.txt", c.file);
        s.term.keys("F3").type("t.txt").keys("Enter");
        s.run();
        ASSERT_EQ(s.editors().size(), 1u);
        s.term.keys(c.keys);
        s.run();
        EXPECT_EQ(s.term.clipboardTexts(), c.sent);
        EXPECT_EQ(s.term.clipboardTextsFlushed(), c.sent.size()) << "sent with an update";
        const std::string shown =
            c.utf8Locale ? std::string(c.left) : platform::cp437StringToUtf8(c.left);
        EXPECT_EQ(s.term.rowText(2).rfind("║" + shown, 0), 0u) << s.term.rowText(2);
    }
}

}  // namespace
