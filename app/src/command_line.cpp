/*
 * Turns the program's arguments into one CommandLine value, without opening files or printing.
 * parseCommandLine walks the arguments once from the left: a plus argument is held until a file
 * name takes it, names collect in order, and a deciding option or an error returns at once with a
 * fresh result that carries no files. A malformed place travels as an empty optional from number
 * through position and ends as a usage error. The two text functions only build strings for the
 * caller to print.
 */
#include "app/command_line.h"

#include <optional>

#include "platform/format.h"
#include "platform/text_stepper.h"

namespace app {
namespace {

// Digits as a number, saturating far past any line or column a text can have.
std::optional<int> number(std::string_view digits) {
    // An empty part is an error rather than 0, so "+,4" and "+12," are both refused.
    if (digits.empty()) return std::nullopt;
    constexpr int most = 1000000000;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // The test comes before the multiplication, so a 32-bit int cannot overflow: 99999999 can
        // still grow to 999999999, while 100000000 or more followed by another digit becomes
        // 1000000000 and stays there.
        value = value >= most / 10 ? most : value * 10 + (c - '0');
    }
    return value;
}

// "+LINE" or "+LINE,COLUMN"; none for anything else.
std::optional<FileArgument> position(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '+') return std::nullopt;
    arg.remove_prefix(1);
    const std::size_t comma = arg.find(',');
    FileArgument place;
    const std::optional<int> line = number(arg.substr(0, comma));
    if (!line) return std::nullopt;
    place.line = *line;
    if (comma != std::string_view::npos) {
        const std::optional<int> column = number(arg.substr(comma + 1));
        if (!column) return std::nullopt;
        place.column = *column;
    }
    return place;
}

CommandLine answer(CommandLine::Action action, std::string error = {}) {
    CommandLine result;
    result.action = action;
    result.error = std::move(error);
    return result;
}

CommandLine usageError(const std::string& message) {
    return answer(CommandLine::Action::usageError, "lorapad: " + message);
}

}  // namespace

bool CommandLine::readsStandardInput() const {
    for (const FileArgument& f : files)
        if (f.standardInput) return true;
    return false;
}

CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine result;
    bool optionsEnded = false;
    std::optional<FileArgument> next;  // the place a "+" argument gave the next file
    std::string_view placedBy;
    for (std::string_view arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and falls through as a file, but a lone "+"
        // counts as one and is refused by position.
        const bool option = (arg.size() >= 2 && arg[0] == '-') || (!arg.empty() && arg[0] == '+');
        if (!optionsEnded && option) {
            if (arg == "--help" || arg == "-h") return answer(CommandLine::Action::help);
            if (arg == "--version") return answer(CommandLine::Action::version);
            next = position(arg);
            if (!next)  // shown, never sent raw to the terminal
                return usageError("unknown option '" +
                                  platform::escapeControls(arg, platform::localeKind()) + "'");
            placedBy = arg;
            continue;
        }
        FileArgument file = next.value_or(FileArgument{});
        next.reset();
        file.name = std::string(arg);
        file.standardInput = arg == "-";
        // The file is not in the list yet, so this finds only an earlier "-".
        if (file.standardInput && result.readsStandardInput())
            return usageError("'-' is given twice, and standard input can be read only once");
        result.files.push_back(std::move(file));
    }
    if (next) return usageError("'" + std::string(placedBy) + "' is not followed by a file name");
    return result;
}

std::string usageText() {
    return "Usage: lorapad [-h | --help | --version] [[+LINE[,COLUMN]] FILE]...\n"
           "Edit each FILE in a window of its own, the first one in front. A FILE that\n"
           "does not exist yet opens an empty window and is created by the first save.\n"
           "A FILE of - is the text read from standard input, in an untitled window.\n"
           "\n"
           "  +LINE[,COLUMN]  start the next FILE with its cursor on that line and column\n"
           "                  (both counted from 1; the column in screen cells)\n"
           "  -h, --help      show this help and exit\n"
           "  --version       show the version and exit\n"
           "  --              end of the options: every argument after it is a FILE\n"
           "\n"
           "To begin with: F10 opens the menus, F3 opens a file, F2 saves, Alt+X quits.\n";
}

std::string versionText(std::string_view version) {
    return "lorapad " + std::string(version) + "\n";
}

}  // namespace app
