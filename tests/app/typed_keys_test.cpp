// Keys as a terminal in a UTF-8 locale sends them, decoded as the terminal backend decodes them,
// and typed into each kind of place that takes text: a UTF-8 text, a byte text and an input
// line. A command key (character code 0) types nothing anywhere, whatever letter the terminal
// sent with it; an input line takes no key with Alt or Ctrl at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/file_helpers.h"
#include "../support/utf8_locale.h"
#include "app_fixture.h"
#include "editor/search_state.h"
#include "platform/input_decoder.h"

namespace {

using test_support::readFile;
using test_support::writeFile;

struct Case {
    const char* key;    // what is pressed
    const char* bytes;  // what the terminal sends for it
    std::string utf8Text, byteText, inputLine;
};

// Blank where a key types nothing; the byte text holds code-page-437 bytes.
const std::vector<Case> cases = {
    {"q", "q", "q", "q", "q"},
    {"Shift+Q", "Q", "Q", "Q", "Q"},
    {"Alt+Q", "\x1bq", "", "", ""},
    {"Alt+Z", "\x1bz", "", "", ""},
    {"Alt+B", "\033b", "", "", ""},
    {"Alt+1", "\0331", "", "", ""},
    {"Alt+Shift+Q", "\x1bQ", "", "", ""},
    {"Ctrl+Alt+Q", "\x1b\x11", "", "", ""},
    {"Alt+Q as CSI u", "\x1b[113;3u", "", "", ""},
    {"Alt+1 as modifyOtherKeys", "\x1b[27;3;49~", "", "", ""},
    {"1", "1", "1", "1", "1"},
    {"é", "é", "é", "\x82", "é"},
    {"Alt+é", "\x1bé", "é", "\x82", ""},  // no Alt code: the plain code with Alt held
    {"中", "中", "中", "", "中"},         // no code-page byte for a byte text
    {"Alt+中", "\x1b中", "", "", ""},
    {"€", "€", "€", "", "€"},
    {"Alt+€", "\x1b€", "", "", ""},
};

struct TypedKeys : app_test::HeadlessApp {
    test_support::Utf8LocaleGuard locale{true};

    // Every case's bytes, each followed by a '|', as events on the script.
    void typeEveryCase() {
        const platform::InputDecoder decoder;
        for (const Case& c : cases) {
            std::string_view rest = c.bytes;
            while (!rest.empty()) {
                const platform::DecodeResult r = decoder.decode(rest, 0);
                ASSERT_EQ(r.status, platform::DecodeResult::event) << c.key;
                term.push(r.ev);
                rest.remove_prefix(r.consumed);
            }
            term.type("|");
        }
    }
    // What each case typed, from a text that holds them in order with a '|' after each.
    static std::vector<std::string> split(const std::string& typed) {
        std::vector<std::string> out(1);
        for (char c : typed)
            if (c == '|')
                out.emplace_back();
            else
                out.back() += c;
        out.pop_back();
        return out;
    }
    static std::vector<std::string> expected(std::string Case::*place) {
        std::vector<std::string> out;
        for (const Case& c : cases) out.push_back(c.*place);
        return out;
    }
    static std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (const Case& c : cases) out.emplace_back(c.key);
        return out;
    }
    // The text typed into the file's window, read back from the file saved after it.
    std::vector<std::string> typedIntoFile(const std::string& start) {
        writeFile(dir / "t.txt", start);
        term.keys("F3").type("t.txt").keys("Enter Ctrl+PgDn");
        typeEveryCase();
        term.keys("F2");
        run();
        const std::string saved = readFile(dir / "t.txt");
        EXPECT_EQ(saved.substr(0, start.size()), start);
        return split(saved.substr(start.size()));
    }
};

TEST_F(TypedKeys, IntoAUtf8Text) {
    EXPECT_EQ(typedIntoFile("x"), expected(&Case::utf8Text)) << testing::PrintToString(keys());
}

TEST_F(TypedKeys, IntoAByteText) {
    EXPECT_EQ(typedIntoFile("\xFF"), expected(&Case::byteText)) << testing::PrintToString(keys());
}

TEST_F(TypedKeys, IntoAnInputLine) {
    term.keys("Alt+F N Ctrl+Q F");
    typeEveryCase();
    term.keys("Enter Enter");  // the Find dialog, then "Search string not found."
    run();
    EXPECT_EQ(split(editor::findText), expected(&Case::inputLine))
        << testing::PrintToString(keys());
}

}  // namespace
