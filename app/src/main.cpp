// lorapad: the banner line, the application until Exit, then the credit line on a cleared screen.
#include <cstdio>
#include <memory>

#include "app/editor_application.h"
#include "platform/terminal_backend.h"

int main() {
    std::fputs("lorapad " LORAPAD_VERSION " - a text editor for the terminal\n", stdout);
    std::fflush(stdout);
    std::unique_ptr<platform::Backend> backend = platform::createTerminalBackend();
    if (!backend) {
        std::fputs("lorapad: cannot use this terminal\n", stderr);
        return 1;
    }
    {
        app::EditorApplication application(*backend);
        application.run();
    }
    backend->shutdown();
    // Clear the screen and leave the credit line on its top row.
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fputs("Coded By: Quiver [KVT VURI]\n", stdout);
    return 0;
}
