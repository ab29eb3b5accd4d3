#pragma once
// Command numbers the platform issues or handles. Commands 0-255 can be disabled in the
// command set; higher numbers are always enabled.
#include <cstdint>

namespace platform {

enum : std::uint16_t {
    cmdValid = 0,
    cmdQuit = 1,
    cmdError = 2,
    cmdMenu = 3,
    cmdClose = 4,
    cmdZoom = 5,
    cmdResize = 6,
    cmdNext = 7,
    cmdPrev = 8,
    cmdOK = 10,
    cmdCancel = 11,
    cmdYes = 12,
    cmdNo = 13,
    cmdDefault = 14,
    cmdTile = 25,
    cmdCascade = 26,
    cmdDosShell = 36,

    // Broadcasts the platform sends.
    cmdReceivedFocus = 50,
    cmdReleasedFocus = 51,
    cmdCommandSetChanged = 52,
    cmdScrollBarChanged = 53,
    cmdScrollBarClicked = 54,
    cmdSelectWindowNum = 55,
    cmdListItemSelected = 56,
    cmdRecordHistory = 60,
    // A wheel notch over a window: info points to a WheelNotice.
    cmdWheel = 61,
    // Sent to a dialog's controls by a button whose default state changes.
    cmdGrabDefault = 62,
    cmdReleaseDefault = 63,

    // The file dialog's accept button.
    cmdFileDialogAccept = 800,
};

struct WheelNotice {
    int notches = 0;  // negative: up
};

}  // namespace platform
