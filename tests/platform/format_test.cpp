#include "platform/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatText, TakesArgumentsInOrder) {
    EXPECT_EQ(platform::formatText("%s has %d lines, 100%%", {std::string("a.txt"), 7L}),
              "a.txt has 7 lines, 100%");
    EXPECT_EQ(platform::formatText("%s %s", {std::string("only")}), "only %s");
}

TEST(EscapeControls, NoByteOfANameActsOnTheTerminal) {
    struct Case {
        std::string text;
        bool utf8;
        std::string shown;
    };
    const Case cases[] = {
        {"plain name.txt", true, "plain name.txt"},
        {"t\x1b]2;PWNED\a.txt", true, "t\\e]2;PWNED\\a.txt"},  // a retitling OSC
        {"\x1b[2J", true, "\\e[2J"},                           // clear screen
        {"a\nb\rc\td", true, "a\\nb\\rc\\td"},
        {std::string("nul\0x", 5), true, "nul\\x00x"},
        {"del\x7f", true, "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         true, "csi\\x9b2J"},                                            // C1 CSI written as UTF-8
        {"caf\xc3\xa9 \xe4\xb8\xad", true, "caf\xc3\xa9 \xe4\xb8\xad"},  // é and 中 stay
        {"bad\xff\xc3", true, "bad\\xff\\xc3"},                          // not well-formed
        {"\xed\xa0\x80", true, "\\xed\\xa0\\x80"},                       // a surrogate
        {"caf\x82", false, "caf\\x82"},  // no UTF-8: every high byte
        {"csi\x9b", false, "csi\\x9b"},
        {"back\\slash", true, "back\\\\slash"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::escapeControls(
                      c.text, c.utf8 ? platform::TextKind::utf8 : platform::TextKind::bytes),
                  c.shown)
            << c.shown;
}

}  // namespace
