/*
 * Answers help and version requests with exit code 0; otherwise starts the terminal, runs the
 * banner on a console over it, and returns the banner's exit code after restoring the terminal.
 */
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "banner_options.h"
#include "banner_program.h"
#include "terminal_device.h"

int main(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and the range is empty.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    switch (banner::readRequest(args)) {
        case banner::Request::help: std::fputs(banner::helpText().c_str(), stdout); return 0;
        case banner::Request::version:
            std::fputs(banner::versionText(BANNER_VERSION).c_str(), stdout);
            return 0;
        case banner::Request::play: break;
    }

    // Without this call the "C" locale stays in force and the codeset would not reflect the user's
    // environment.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;

    banner::TerminalDevice terminal(STDIN_FILENO, STDOUT_FILENO, utf8);
    terminal.start();
    banner::Console console(terminal);
    const int exitCode = banner::runBanner(console);
    terminal.restore();
    return exitCode;
}
