/*
 * Builds message boxes, with centred text above a row of buttons picked by flags, and runs them.
 * build makes the dialog for both forms of makeMessageBox, which return it to the caller to run or
 * delete. messageBox passes it to Program::executeDialog, which deletes it after use. Text that is
 * too long is made to fit by shortening its string arguments. With no application there is no
 * dialog, and messageBox answers cmdCancel.
 */
#include "platform/message_box.h"

#include <algorithm>
#include <array>

#include "platform/button.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/program.h"
#include "platform/static_text.h"
#include "platform/text_width.h"

namespace platform {
namespace {

constexpr int boxWidth = 40;
constexpr int boxHeight = 9;
constexpr int buttonWidth = 10;
constexpr int buttonGap = 2;

constexpr std::array<const char*, 4> titles = {"Warning", "Error", "Information", "Confirm"};

struct ButtonKind {
    std::uint16_t flag;
    const char* title;
    std::uint16_t command;
};
// The order here is the order of the buttons from left to right.
constexpr std::array<ButtonKind, 4> buttonKinds = {{
    {messageYes, "~Y~es", cmdYes},
    {messageNo, "~N~o", cmdNo},
    {messageOK, "O~K~", cmdOK},
    {messageCancel, "Cancel", cmdCancel},
}};

// Every line of the shown text is centred.
std::string centredLines(const std::string& text) {
    // The centring mark stands before the first line and after each newline, so a text of two
    // lines carries two marks.
    std::string out = "\x03";
    for (char c : text) {
        out += c;
        if (c == '\n') out += '\x03';
    }
    return out;
}

// Cells, not bytes, and whole characters: a name follows the locale.
std::string cutMiddle(const std::string& s, std::size_t length) {
    if (static_cast<std::size_t>(textWidth(localeKind(), s)) <= length) return s;
    // There is no room for any of the text beside the dots, so they stand alone.
    if (length <= 3) return "...";
    const int keep = static_cast<int>(length - 3);
    // An odd cell goes to the head: a length of 10 keeps 7 cells, 4 in front of the dots and 3
    // behind.
    const int head = (keep + 1) / 2, tail = keep / 2;
    return std::string(cutText(localeKind(), s, head)) + "..." +
           s.substr(textFitEnd(localeKind(), s, tail));
}

bool fits(const std::string& text, int width, int rows) {
    return static_cast<int>(wrapText(text, width).size()) <= rows;
}

Dialog* build(Rect bounds, bool centreOnDesktop, std::string_view text,
              const std::vector<FormatArg>& args, std::uint16_t flags) {
    // The masked flags index titles directly, so they must give 0 to 3.
    Dialog* d = new Dialog(bounds, titles[flags & messageTypeMask]);
    if (centreOnDesktop) d->options |= optionCentered;
    const int w = bounds.width(), h = bounds.height();
    // Leaves the bottom rows to the buttons: a 40 by 9 box has 35 by 4 cells for text.
    Rect area(3, 2, w - 2, h - 3);
    // The text is fitted before the centring marks are added, so they do not count towards its
    // width.
    std::string shown = fitMessageText(text, args, area.width(), area.height());
    d->insert(new StaticText(area, centredLines(shown)));

    int count = 0;
    for (const ButtonKind& k : buttonKinds)
        if (flags & k.flag) ++count;
    // Two buttons take 2 * 10 + 2 = 22 cells, so in a box 40 wide they start at 9 and 21. The max
    // keeps the gap from going negative with no buttons.
    int total = count * buttonWidth + std::max(0, count - 1) * buttonGap;
    int x = (w - total) / 2;
    for (const ButtonKind& k : buttonKinds) {
        if (!(flags & k.flag)) continue;
        d->insert(
            new Button(Rect(x, h - 3, x + buttonWidth, h - 1), k.title, k.command, buttonNormal));
        x += buttonWidth + buttonGap;
    }
    d->selectFirst();
    return d;
}

}  // namespace

// Caps the string arguments at ever smaller widths until the formatted text fits. The format text
// and other arguments are never cut, so if even 3 cells are too many, the shortest attempt is
// returned.
std::string fitMessageText(std::string_view text, const std::vector<FormatArg>& args, int width,
                           int rows) {
    std::string full = formatText(text, args);
    if (fits(full, width, rows)) return full;
    std::size_t longest = 0;
    for (const FormatArg& a : args)
        if (auto* s = std::get_if<std::string>(&a))
            longest = std::max(longest, static_cast<std::size_t>(textWidth(localeKind(), *s)));
    if (longest == 0) return full;
    // No argument longer than the whole area can fit, so the search starts there.
    std::size_t start = std::min(longest - 1, static_cast<std::size_t>(std::max(0, width * rows)));
    std::string best;
    // Runs from start down to 3, as len is lowered after the test; a start below 3 skips the loop
    // and leaves best empty.
    for (std::size_t len = start + 1; len-- > 3;) {
        // Cuts are made from the original arguments each time, so dots do not pile up.
        std::vector<FormatArg> cut = args;
        for (FormatArg& a : cut)
            if (auto* s = std::get_if<std::string>(&a)) *s = cutMiddle(*s, len);
        best = formatText(text, cut);
        if (fits(best, width, rows)) return best;
    }
    return best.empty() ? full : best;
}

Dialog* makeMessageBox(std::string_view text, const std::vector<FormatArg>& args,
                       std::uint16_t flags) {
    Program* app = Program::application;
    if (!app) return nullptr;
    if (flags & messageOnScreen) {
        // The dialog will sit in the desktop, so the screen position is made relative to it: on 80
        // by 25 with the desktop at row 1, the box goes to x 20, y 8 - 1 = 7.
        Point origin = app->desktop ? app->desktop->origin : Point{};
        int x = (app->size.x - boxWidth) / 2 - origin.x;
        int y = (app->size.y - boxHeight) / 2 - origin.y;
        return build(Rect(x, y, x + boxWidth, y + boxHeight), false, text, args, flags);
    }
    return build(Rect(0, 0, boxWidth, boxHeight), true, text, args, flags);
}

Dialog* makeMessageBox(const Rect& bounds, std::string_view text,
                       const std::vector<FormatArg>& args, std::uint16_t flags) {
    if (!Program::application) return nullptr;
    return build(bounds, false, text, args, flags);
}

std::uint16_t messageBox(std::string_view text, const std::vector<FormatArg>& args,
                         std::uint16_t flags) {
    Dialog* d = makeMessageBox(text, args, flags);
    return d ? Program::application->executeDialog(d, nullptr) : std::uint16_t{cmdCancel};
}

std::uint16_t messageBox(const Rect& bounds, std::string_view text,
                         const std::vector<FormatArg>& args, std::uint16_t flags) {
    Dialog* d = makeMessageBox(bounds, text, args, flags);
    return d ? Program::application->executeDialog(d, nullptr) : std::uint16_t{cmdCancel};
}

}  // namespace platform
