#pragma once
// lorapad's command line, read without touching the terminal: options first decide whether the
// editor starts at all, then the file names it opens.
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct CommandLine {
    enum class Action { edit, help, version, usageError };
    Action action = Action::edit;
    std::vector<std::string> files;  // for edit: the names as given, in order
    std::string error;               // for usageError: the one-line message, without its newline
};

// Reads the arguments after the program's name. The first option before "--" decides: "--help"
// or "--version" (the file names are then dropped), any other a usage error. "--" ends the
// options, and "-" alone is a file name.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);

std::string usageText();
std::string versionText(std::string_view version);

// The exit status of a usage error, as the shell utilities give it.
constexpr int usageErrorStatus = 2;

}  // namespace app
