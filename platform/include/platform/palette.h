#pragma once
// The application palette (attributes, in a fixed order) and the palettes that map into it.
#include "platform/view.h"

namespace platform {

// Application palette layout (entries from 1).
enum : std::uint8_t {
    appDesktop = 1,  // 1 entry
    appMenu = 2,     // 6 entries: normal, disabled, hot, selected, selected disabled, selected hot
    appBlueWindow = 8,   // 8 entries, as the window palette
    appGreyDialog = 16,  // 31 entries, as the dialog palette
};

Palette applicationPalette();
// Window palette: 1 frame passive, 2 frame active, 3 frame icons and dragging, 4 scroll bar
// page, 5 scroll bar controls, 6 text normal, 7 text selected, 8 reserved.
Palette blueWindowPalette();
Palette greyWindowPalette();
// Dialog palette: entries 1-8 as the window palette, then 9 static text, 10-12 label normal,
// selected, hot letter, 13-18 button normal, default, focused, disabled, hot letter, shadow,
// 19-21 input line normal, selected, arrows, 22-23 history arrow and sides, 24-26 cluster
// normal, selected, hot letter, 27-30 list normal, focused, selected, divider, 31 information.
Palette dialogPalette();
// Menu bar, menu boxes and status line: 1 normal, 2 disabled, 3 hot, 4 selected,
// 5 selected disabled, 6 selected hot.
Palette menuPalette();
enum : std::uint8_t {
    menuNormal = 1,
    menuDisabled = 2,
    menuHot = 3,
    menuSelected = 4,
    menuSelectedDisabled = 5,
    menuSelectedHot = 6,
};

}  // namespace platform
