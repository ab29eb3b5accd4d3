/*
 * Describes the menu bar and the status line as tables and hands them to the platform's widgets.
 * Each entry pairs a text with a command number and, for some, a key; choosing one issues the
 * command, and whoever handles it does the work, so nothing here calls the editor.
 * EditorApplication passes the two build functions to the platform's Program and disables the
 * commands in the list when it starts. A new application command in a menu also needs a case in
 * EditorApplication::handleEvent.
 */
#include "app/app_menus.h"

#include "app/commands.h"
#include "platform/commands.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/status_line.h"

namespace app {

using namespace editor;
using platform::menuItem;
using platform::menuSeparator;

// The length is part of the type here and in the header, so both change with the list. An eleventh
// entry alone would not compile, while a removed one would leave a 0 at the end, which the
// constructor would disable as a command.
const std::array<std::uint16_t, 10> commandsDisabledAtStart = {
    cmdCut,  cmdCopy,   cmdPaste, cmdUndo,    cmdClear,
    cmdSave, cmdSaveAs, cmdFind,  cmdReplace, cmdSearchAgain,
};

platform::View* buildMenuBar(platform::Rect r) {
    // The rectangle arrives as the whole screen and is this function's own copy. For rows from 0
    // to 25 the bottom becomes 1, which leaves row 0.
    r.b.y = r.a.y + 1;
    std::vector<platform::SubMenu> menus = {
        {"~F~ile",
         0,
         {
             menuItem("~N~ew", cmdNew, 0, "", 0xFF01),
             menuItem("~O~pen...", cmdOpen, platform::keyF3, "F3", 0xFF02),
             menuItem("~S~ave", cmdSave, platform::keyF2, "F2", 0xFF03),
             menuItem("S~a~ve as...", cmdSaveAs, 0, "", 0xFF04),
             menuItem("Save a~l~l", cmdSaveAll, 0, "", 0xFF05),
             menuSeparator(),
             menuItem("~C~hange dir...", cmdChangeDir, 0, "", 0xFF06),
             menuItem("~D~OS shell", platform::cmdDosShell, 0, "", 0xFF07),
             menuItem("E~x~it", platform::cmdQuit, platform::keyAltX, "Alt+X", 0xFF08),
         }},
        {"~E~dit",
         0,
         {
             // Undo has its key but shows no key text.
             menuItem("~U~ndo", cmdUndo, platform::keyAltBack, "", 0xFF10),
             menuSeparator(),
             menuItem("Cu~t~", cmdCut, platform::keyShiftDel, "Shift+Del", 0xFF11),
             menuItem("~C~opy", cmdCopy, platform::keyCtrlIns, "Ctrl+Ins", 0xFF12),
             menuItem("~P~aste", cmdPaste, platform::keyShiftIns, "Shift+Ins", 0xFF13),
             menuItem("C~l~ear", cmdClear, platform::keyCtrlDel, "Ctrl+Del", 0xFF14),
             menuSeparator(),
             menuItem("~S~how clipboard", cmdShowClipboard, 0, "", 0),
         }},
        {"~S~earch",
         0,
         {
             menuItem("~F~ind...", cmdFind),
             menuItem("~R~eplace...", cmdReplace),
             menuItem("~S~earch again", cmdSearchAgain),
         }},
        {"~W~indows",
         0,
         {
             menuItem("~T~ile", platform::cmdTile, 0, "", 0xFF20),
             menuItem("C~a~scade", platform::cmdCascade, 0, "", 0xFF21),
             menuItem("Cl~o~se all", cmdCloseAll, 0, "", 0xFF22),
             menuSeparator(),
             menuItem("~S~ize/Move", platform::cmdResize, platform::keyCtrlF5, "Ctrl+F5", 0xFF23),
             menuItem("~Z~oom", platform::cmdZoom, platform::keyF5, "F5", 0xFF24),
             menuItem("~N~ext", platform::cmdNext, platform::keyF6, "F6", 0xFF25),
             menuItem("~P~revious", platform::cmdPrev, platform::keyShiftF6, "Shift+F6", 0xFF26),
             menuItem("~C~lose", platform::cmdClose, platform::keyAltF3, "Alt+F3", 0xFF27),
             menuSeparator(),
             menuItem("Ca~l~culator", cmdCalculator),
         }},
    };
    return new platform::MenuBar(r, std::move(menus));
}

platform::View* buildStatusLine(platform::Rect r) {
    // The bottom edge is one past the last row, so a screen from 0 to 25 gives the line row 24.
    r.a.y = r.b.y - 1;
    std::vector<platform::StatusDef> defs = {
        {0,
         0xFFFF,
         {
             {"~F2~ Save", platform::keyF2, cmdSave},
             {"~F3~ Open", platform::keyF3, cmdOpen},
             {"~Alt-F3~ Close", platform::keyAltF3, platform::cmdClose},
             {"~F5~ Zoom", platform::keyF5, platform::cmdZoom},
             {"~F6~ Next", platform::keyF6, platform::cmdNext},
             {"~F10~ Menu", platform::keyF10, platform::cmdMenu},
             {"", platform::keyCtrlF5, platform::cmdResize},  // not drawn; the key works
         }},
    };
    return new platform::StatusLine(r, std::move(defs));
}

}  // namespace app
