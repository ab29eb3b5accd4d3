#include "platform/palette.h"

namespace platform {
namespace {

// Attributes in the order of the application palette layout (palette.h).
constexpr char appColours[] =
    "\x71"                              // desktop
    "\x70\x78\x74\x20\x28\x24"          // menus and status line
    "\x17\x1F\x1A\x31\x31\x1E\x71\x00"  // blue window
    "\x70\x7F\x7A\x71\x71\x70\x7F\x00"  // grey dialog: frame, scroll bars, text
    "\x70\x70\x7F\x7E"                  // static text, labels
    "\x20\x2B\x2F\x78\x2E\x70"          // buttons
    "\x1F\x2F\x1A"                      // input lines
    "\x20\x72"                          // history button
    "\x30\x3F\x3E"                      // clusters
    "\x30\x2F\x3E\x31"                  // lists
    "\x30";                             // information pane

constexpr char blue[] = "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";
constexpr char grey[] = "\x10\x11\x12\x13\x14\x15\x16\x17";

char dialogEntries[32];
char menuEntries[7];

}  // namespace

Palette applicationPalette() { return {appColours, sizeof appColours - 1}; }
Palette blueWindowPalette() { return {blue, 8}; }
Palette greyWindowPalette() { return {grey, 8}; }

Palette dialogPalette() {
    static const bool filled = [] {
        for (int i = 0; i < 31; ++i) dialogEntries[i] = static_cast<char>(appGreyDialog + i);
        return true;
    }();
    (void)filled;
    return {dialogEntries, 31};
}

Palette menuPalette() {
    static const bool filled = [] {
        for (int i = 0; i < 6; ++i) menuEntries[i] = static_cast<char>(appMenu + i);
        return true;
    }();
    (void)filled;
    return {menuEntries, 6};
}

}  // namespace platform
