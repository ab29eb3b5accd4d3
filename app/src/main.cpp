// lorapad: the banner line, the application until Exit, then the credit line on a cleared screen.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/editor_application.h"
#include "platform/terminal_backend.h"
#include "platform/utf8.h"

int main(int argc, char** argv) {
    // Everything the command line answers by itself is done before the terminal is touched,
    // in the user's locale.
    platform::takeLocaleFromEnvironment();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    app::CommandLine line = app::parseCommandLine(args);
    switch (line.action) {
        case app::CommandLine::Action::help: std::fputs(app::usageText().c_str(), stdout); return 0;
        case app::CommandLine::Action::version:
            std::fputs(app::versionText(LORAPAD_VERSION).c_str(), stdout);
            return 0;
        case app::CommandLine::Action::usageError:
            std::fprintf(stderr, "%s\n%s", line.error.c_str(), app::usageText().c_str());
            return app::usageErrorStatus;
        case app::CommandLine::Action::edit: break;
    }

    std::fputs("lorapad " LORAPAD_VERSION " - a text editor for the terminal\n", stdout);
    std::fflush(stdout);
    std::unique_ptr<platform::Backend> backend = platform::createTerminalBackend();
    if (!backend) {
        std::fputs("lorapad: cannot use this terminal\n", stderr);
        return 1;
    }
    {
        app::EditorApplication application(*backend);
        application.openAtStart(std::move(line.files));
        application.run();
    }
    backend->shutdown();
    // Clear the screen and leave the credit line on its top row.
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fputs("Coded By: Quiver [KVT VURI]\n", stdout);
    return 0;
}
