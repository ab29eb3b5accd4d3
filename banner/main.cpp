#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "banner_program.h"
#include "terminal_device.h"

int main() {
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
