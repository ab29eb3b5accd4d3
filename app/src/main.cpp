// lorapad: the banner line, the application until Exit, then the credit line on a cleared screen.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/editor_application.h"
#include "app/standard_input.h"
#include "platform/format.h"
#include "platform/terminal_backend.h"
#include "platform/text_stepper.h"

namespace {

// One line on standard error, with whatever came from outside shown escaped.
int refuse(const std::string& message, int status, platform::TextKind locale) {
    std::fprintf(stderr, "%s\n", platform::escapeControls(message, locale).c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the command line answers by itself is done before the terminal is touched,
    // in the user's locale, which is taken once, here.
    const platform::TextKind locale = platform::takeLocaleFromEnvironment();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    app::CommandLine line = app::parseCommandLine(args);
    switch (line.action) {
        case app::CommandLine::Action::help: std::fputs(app::usageText().c_str(), stdout); return 0;
        case app::CommandLine::Action::version:
            std::fputs(app::versionText(LORAPAD_VERSION).c_str(), stdout);
            return 0;
        case app::CommandLine::Action::usageError:  // its message shows arguments escaped
            std::fprintf(stderr, "%s\n%s", line.error.c_str(), app::usageText().c_str());
            return app::usageErrorStatus;
        case app::CommandLine::Action::edit: break;
    }

    // "-" takes standard input to its end before the terminal takes its place.
    app::InputText input;
    if (line.readsStandardInput()) {
        if (isatty(STDIN_FILENO))
            return refuse(
                "lorapad: '-' reads a text from standard input, which is a terminal "
                "here: give it a pipe or a file",
                app::usageErrorStatus, locale);
        input = app::readInputText(STDIN_FILENO);
        if (input.error != 0)
            return refuse(
                std::string("lorapad: cannot read standard input: ") + std::strerror(input.error),
                1, locale);
    }
    if (!platform::useControllingTerminal())
        return refuse(
            "lorapad: no terminal to run on: standard input or output is not a "
            "terminal, and there is no controlling terminal",
            1, locale);

    std::fputs("lorapad " LORAPAD_VERSION " - a text editor for the terminal\n", stdout);
    std::fflush(stdout);
    platform::TerminalOptions terminal;
    terminal.textKind = locale;
    std::unique_ptr<platform::Backend> backend = platform::createTerminalBackend(terminal);
    if (!backend) return 1;  // it said why
    {
        app::EditorApplication application(*backend);
        application.openAtStart(std::move(line.files), std::move(input.bytes));
        application.run();
    }
    backend->shutdown();
    // Clear the screen and leave the credit line on its top row.
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fputs("Coded By: Quiver [KVT VURI]\n", stdout);
    return 0;
}
