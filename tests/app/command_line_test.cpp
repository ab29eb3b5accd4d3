// The command line is read by a pure function, before the terminal is touched.
#include <gtest/gtest.h>

#include "app/command_line.h"

using app::CommandLine;
using app::parseCommandLine;
using Action = CommandLine::Action;

namespace {

struct Case {
    std::vector<std::string_view> args;
    Action action;
    std::vector<std::string> files;
    std::string error;
};

TEST(CommandLine, ReadsOptionsAndFileNames) {
    const Case cases[] = {
        {{}, Action::edit, {}, ""},
        {{"notes.txt"}, Action::edit, {"notes.txt"}, ""},
        {{"b.txt", "a.txt", "b.txt"}, Action::edit, {"b.txt", "a.txt", "b.txt"}, ""},
        {{"-"}, Action::edit, {"-"}, ""},
        {{"--help"}, Action::help, {}, ""},
        {{"--version"}, Action::version, {}, ""},
        {{"a.txt", "--help"}, Action::help, {}, ""},
        {{"--version", "--help"}, Action::version, {}, ""},
        {{"--help", "--bogus"}, Action::help, {}, ""},
        {{"--", "--help", "-x"}, Action::edit, {"--help", "-x"}, ""},
        {{"a", "--", "--", "b"}, Action::edit, {"a", "--", "b"}, ""},
        {{"--bogus"}, Action::usageError, {}, "lorapad: unknown option '--bogus'"},
        {{"a.txt", "-x", "--help"}, Action::usageError, {}, "lorapad: unknown option '-x'"},
        {{"--help=1"}, Action::usageError, {}, "lorapad: unknown option '--help=1'"},
        {{"--hel"}, Action::usageError, {}, "lorapad: unknown option '--hel'"},
        // The option is shown, never sent raw to the terminal.
        {{"-\x1b]2;PWNED\a"}, Action::usageError, {}, "lorapad: unknown option '-\\e]2;PWNED\\a'"},
        {{"--\x1b[2J\n"}, Action::usageError, {}, "lorapad: unknown option '--\\e[2J\\n'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (std::string_view a : c.args) shown += std::string(a) + ' ';
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.files, c.files) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionNamesTheProgram) {
    const std::string usage = app::usageText();
    EXPECT_EQ(usage.rfind("Usage: lorapad ", 0), 0u) << usage;
    for (const char* option : {"--help", "--version", "--", "FILE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(app::versionText("1.2.3"), "lorapad 1.2.3\n");
}

}  // namespace
