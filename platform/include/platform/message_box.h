#pragma once
// Message boxes: a formatted text ("%d", "%s") and buttons in a small modal dialog that returns
// the command of the button pressed (Esc and the close icon answer cmdCancel).
//
// The flag word: the low two bits give the title ("Warning", "Error", "Information",
// "Confirm"); messageOnScreen centres the box on the whole screen instead of the desktop; the
// button bits choose "~Y~es" (cmdYes), "~N~o" (cmdNo), "O~K~" (cmdOK) and "Cancel" (cmdCancel),
// shown in that order, 10x2 cells each, two columns apart, centred as a group with their top
// row three rows above the bottom edge. The first button has the focus.
//
// The box is 40x9 unless a rectangle (in desktop coordinates) is given. The text fills
// (3, 2) to (width - 2, height - 3), wrapped at words, every line centred. When it needs more
// rows than that, the "%s" arguments are shortened in their middle, with "..." in place of the
// cut, to the longest length that fits (cells, in whole characters: the text follows the locale
// as text_width.h says); the caller's strings are not changed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"
#include "platform/geometry.h"

namespace platform {

class Dialog;

enum : std::uint16_t {
    messageWarning = 0x0000,
    messageError = 0x0001,
    messageInformation = 0x0002,
    messageConfirm = 0x0003,
    messageTypeMask = 0x0003,
    messageOnScreen = 0x0080,
    messageYes = 0x0100,
    messageNo = 0x0200,
    messageOK = 0x0400,
    messageCancel = 0x0800,
    messageYesNoCancel = messageYes | messageNo | messageCancel,
    messageOKCancel = messageOK | messageCancel,
};

std::uint16_t messageBox(std::string_view text, const std::vector<FormatArg>& args,
                         std::uint16_t flags);
std::uint16_t messageBox(const Rect& bounds, std::string_view text,
                         const std::vector<FormatArg>& args, std::uint16_t flags);

// The box as it would run, built but not run (nullptr without an application or desktop).
Dialog* makeMessageBox(std::string_view text, const std::vector<FormatArg>& args,
                       std::uint16_t flags);
Dialog* makeMessageBox(const Rect& bounds, std::string_view text,
                       const std::vector<FormatArg>& args, std::uint16_t flags);

// The text as shown in a text area of width x rows: formatted, its "%s" arguments shortened
// as described above when it would need more rows.
std::string fitMessageText(std::string_view text, const std::vector<FormatArg>& args, int width,
                           int rows);

}  // namespace platform
