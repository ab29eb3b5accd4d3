#include "app/command_line.h"

#include "platform/format.h"
#include "platform/utf8.h"

namespace app {

CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine result;
    bool optionsEnded = false;
    for (std::string_view arg : args) {
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            result.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "--version") {
            result.action =
                arg == "--help" ? CommandLine::Action::help : CommandLine::Action::version;
            break;
        } else {
            result.action = CommandLine::Action::usageError;
            result.error = "lorapad: unknown option '" +
                           platform::escapeControls(arg, platform::utf8Locale()) + "'";
            break;
        }
    }
    if (result.action != CommandLine::Action::edit) result.files.clear();
    return result;
}

std::string usageText() {
    return "Usage: lorapad [--help | --version] [--] [FILE]...\n"
           "Edit each FILE in a window of its own, the first one in front. A FILE that does not\n"
           "exist yet opens an empty window and is created by the first save.\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "  --         end of the options: every argument after it is a FILE\n";
}

std::string versionText(std::string_view version) {
    return "lorapad " + std::string(version) + "\n";
}

}  // namespace app
