#pragma once
// lorapad's command line, read without touching the terminal: options first decide whether the
// editor starts at all, then the files it opens and where their cursors go.
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct FileArgument {
    std::string name;            // as given
    bool standardInput = false;  // "-": the text read from standard input, untitled
    // From "+LINE" or "+LINE,COLUMN" before it: the line counted from 1 and the column in
    // screen cells from 1; 0 where none was given.
    int line = 0;
    int column = 0;
    bool operator==(const FileArgument&) const = default;
};

struct CommandLine {
    enum class Action { edit, help, version, usageError };
    Action action = Action::edit;
    std::vector<FileArgument> files;  // for edit: in the order given
    std::string error;                // for usageError: the one-line message, without its newline
    bool readsStandardInput() const;
};

// Reads the arguments after the program's name. The first option before "--" decides: "-h",
// "--help" or "--version" (the file names are then dropped), any other a usage error. "+LINE"
// and "+LINE,COLUMN" place the cursor of the file named next; another argument that starts
// with '+' is an unknown option. "--" ends the options: every argument after it is a file
// name. "-" alone, anywhere, stands for standard input, which can be read only once.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);

std::string usageText();
std::string versionText(std::string_view version);

// The exit status of a usage error, as the shell utilities give it.
constexpr int usageErrorStatus = 2;

}  // namespace app
