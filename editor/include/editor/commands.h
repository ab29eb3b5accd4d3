#pragma once
// The editor's command numbers beside the platform's own (which are brought in here so the
// editor code names every command from one place). Commands above 255 cannot be disabled.
#include <cstdint>

#include "platform/commands.h"

namespace editor {

using platform::cmdCancel;
using platform::cmdClose;
using platform::cmdNo;
using platform::cmdOK;
using platform::cmdQuit;
using platform::cmdScrollBarChanged;
using platform::cmdValid;
using platform::cmdYes;

enum : std::uint16_t {
    cmdCut = 20,
    cmdCopy = 21,
    cmdPaste = 22,
    cmdUndo = 23,
    cmdClear = 24,
    cmdSave = 32,
    cmdSaveAs = 33,
    cmdFind = 82,
    cmdReplace = 83,
    cmdSearchAgain = 84,

    // Produced by the editor's key maps only; they never reach a command set.
    cmdCursorLeft = 500,
    cmdCursorRight = 501,
    cmdWordLeft = 502,
    cmdWordRight = 503,
    cmdLineHome = 504,
    cmdLineEnd = 505,
    cmdLineUp = 506,
    cmdLineDown = 507,
    cmdPageUp = 508,
    cmdPageDown = 509,
    cmdBufferStart = 510,
    cmdBufferEnd = 511,
    cmdNewLine = 512,
    cmdBackspace = 513,
    cmdDeleteChar = 514,
    cmdDeleteWord = 515,
    cmdDeleteToLineStart = 516,
    cmdDeleteToLineEnd = 517,
    cmdDeleteLine = 518,
    cmdToggleInsert = 519,
    cmdStartSelection = 520,
    cmdHideSelection = 521,
    cmdToggleAutoIndent = 522,

    // Broadcast by a DocumentEditor to its window after its file name changed.
    cmdUpdateTitle = 523,
};

}  // namespace editor
