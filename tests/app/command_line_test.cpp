// The command line is read by a pure function, before the terminal is touched.
#include <gtest/gtest.h>

#include "app/command_line.h"

using app::CommandLine;
using app::FileArgument;
using app::parseCommandLine;
using Action = CommandLine::Action;

namespace {

FileArgument file(const char* name, int line = 0, int column = 0) {
    // The string_view compares characters; == on the bare pointers would compare addresses.
    return FileArgument{name, std::string_view(name) == "-", line, column};
}

// One command line and the whole result expected from it. In the tables below, files is empty for
// help, version and usage errors, even when a name came before the option, and error is empty
// unless the action is usageError.
struct Case {
    std::vector<std::string_view> args;
    Action action;
    std::vector<FileArgument> files;
    std::string error;
};

// The checks are EXPECTs, so one mismatch hides neither the others nor the cases that follow.
// Files are compared as a sequence: order and repeats count.
void expectParsed(const Case& c) {
    std::string shown;
    for (std::string_view a : c.args) shown += std::string(a) + ' ';
    const CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.files, c.files) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
}

// Arguments take effect from left to right and the first deciding one ends the reading: "--help
// --bogus" is help, while "-x --help" is an error. The first "--" turns all later arguments into
// file names, a second "--" included. Options must match whole: no abbreviation, other case or
// "=value".
TEST(CommandLine, ReadsOptionsAndFileNames) {
    const Case cases[] = {
        {{}, Action::edit, {}, ""},
        {{"notes.txt"}, Action::edit, {file("notes.txt")}, ""},
        {{"b.txt", "a.txt", "b.txt"},
         Action::edit,
         {file("b.txt"), file("a.txt"), file("b.txt")},
         ""},
        {{"--help"}, Action::help, {}, ""},
        {{"-h"}, Action::help, {}, ""},
        {{"--version"}, Action::version, {}, ""},
        {{"a.txt", "--help"}, Action::help, {}, ""},
        {{"a.txt", "-h", "--version"}, Action::help, {}, ""},
        {{"--version", "--help"}, Action::version, {}, ""},
        {{"--help", "--bogus"}, Action::help, {}, ""},
        {{"--", "--help", "-x", "-h"}, Action::edit, {file("--help"), file("-x"), file("-h")}, ""},
        {{"a", "--", "--", "b"}, Action::edit, {file("a"), file("--"), file("b")}, ""},
        {{"--bogus"}, Action::usageError, {}, "lorapad: unknown option '--bogus'"},
        {{"a.txt", "-x", "--help"}, Action::usageError, {}, "lorapad: unknown option '-x'"},
        {{"--help=1"}, Action::usageError, {}, "lorapad: unknown option '--help=1'"},
        {{"--hel"}, Action::usageError, {}, "lorapad: unknown option '--hel'"},
        {{"-H"}, Action::usageError, {}, "lorapad: unknown option '-H'"},
        // The option is shown, never sent raw to the terminal.
        {{"-\x1b]2;PWNED\a"}, Action::usageError, {}, "lorapad: unknown option '-\\e]2;PWNED\\a'"},
        {{"--\x1b[2J\n"}, Action::usageError, {}, "lorapad: unknown option '--\\e[2J\\n'"},
    };
    for (const Case& c : cases) expectParsed(c);
}

// A position waits for the next file name and is used once: in "+4,7 a.txt b.txt" the second file
// is at 0,0. It survives "--", but running out of arguments while one waits is an error. Twenty
// nines, too many even for 64 bits, give 1000000000 instead of overflowing.
TEST(CommandLine, PlusLineAndColumnPlaceTheNextFile) {
    const Case cases[] = {
        {{"+4", "a.txt"}, Action::edit, {file("a.txt", 4)}, ""},
        {{"+4,7", "a.txt", "b.txt"}, Action::edit, {file("a.txt", 4, 7), file("b.txt")}, ""},
        {{"a.txt", "+12", "b.txt"}, Action::edit, {file("a.txt"), file("b.txt", 12)}, ""},
        {{"+1", "+9,2", "a.txt"}, Action::edit, {file("a.txt", 9, 2)}, ""},  // the last wins
        {{"+0,0", "a.txt"}, Action::edit, {file("a.txt", 0, 0)}, ""},
        {{"+99999999999999999999", "a"}, Action::edit, {file("a", 1000000000)}, ""},
        {{"+3", "--", "a.txt"}, Action::edit, {file("a.txt", 3)}, ""},
        {{"+3", "-"}, Action::edit, {file("-", 3)}, ""},
        {{"--", "+3", "a.txt"}, Action::edit, {file("+3"), file("a.txt")}, ""},
        {{"+3", "--help"}, Action::help, {}, ""},
        {{"+"}, Action::usageError, {}, "lorapad: unknown option '+'"},
        {{"+x", "a"}, Action::usageError, {}, "lorapad: unknown option '+x'"},
        {{"+4,", "a"}, Action::usageError, {}, "lorapad: unknown option '+4,'"},
        {{"+,4", "a"}, Action::usageError, {}, "lorapad: unknown option '+,4'"},
        {{"+-4", "a"}, Action::usageError, {}, "lorapad: unknown option '+-4'"},
        {{"+4,5,6", "a"}, Action::usageError, {}, "lorapad: unknown option '+4,5,6'"},
        {{"+4 ", "a"}, Action::usageError, {}, "lorapad: unknown option '+4 '"},
        {{"+notes.txt"}, Action::usageError, {}, "lorapad: unknown option '+notes.txt'"},
        {{"a", "+4"}, Action::usageError, {}, "lorapad: '+4' is not followed by a file name"},
        {{"+4", "--"}, Action::usageError, {}, "lorapad: '+4' is not followed by a file name"},
    };
    for (const Case& c : cases) expectParsed(c);
}

TEST(CommandLine, ADashIsStandardInputOnce) {
    const Case cases[] = {
        {{"-"}, Action::edit, {file("-")}, ""},
        {{"a", "-", "b"}, Action::edit, {file("a"), file("-"), file("b")}, ""},
        {{"--", "-"}, Action::edit, {file("-")}, ""},
        {{"./-"}, Action::edit, {file("./-")}, ""},
        {{"-", "a", "-"},
         Action::usageError,
         {},
         "lorapad: '-' is given twice, and standard input can be read only once"},
    };
    for (const Case& c : cases) expectParsed(c);
    EXPECT_TRUE(parseCommandLine({"a", "-"}).readsStandardInput());
    EXPECT_FALSE(parseCommandLine({"a", "./-"}).readsStandardInput());
}

TEST(CommandLine, UsageNamesEveryOptionAndTheFirstKeysAndVersionNamesTheProgram) {
    const std::string usage = app::usageText();
    // With position 0, rfind can match only at the start, so this tests the prefix.
    EXPECT_EQ(usage.rfind("Usage: lorapad ", 0), 0u) << usage;
    // The spaces in " - " keep the dashes inside other options from satisfying it.
    for (const char* option :
         {"-h", "--help", "--version", "--", "FILE", "+LINE[,COLUMN]", " - ", "standard input"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    for (const char* key : {"F10", "F3", "F2", "Alt+X"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    EXPECT_EQ(usage.back(), '\n');
    // Here start is a line's first byte and end its LF: "ab\ncd\n" measures 0 to 2, then 3 to 5.
    // Text after the last LF would go unmeasured, which is why the check above wants the LF at the
    // very end.
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    EXPECT_EQ(app::versionText("1.2.3"), "lorapad 1.2.3\n");
}

}  // namespace
