#pragma once
// The application's own commands, issued by its menus and status line; the editor's and the
// platform's come in through editor/commands.h.
#include <cstdint>

#include "editor/commands.h"

namespace app {

using namespace editor;

enum : std::uint16_t {
    cmdNew = 30,
    cmdOpen = 31,
    cmdSaveAll = 34,
    cmdChangeDir = 35,
    cmdCloseAll = 37,
    cmdCalculator = 101,
    cmdShowClipboard = 102,
};

}  // namespace app
