/*
 * Keeps an 80x25 cell array and a cursor, and hands both to the device only when the screen is
 * shown. Character and line writes first check for a pending break, then go through one routine
 * that stores the cell, advances the cursor and wraps or scrolls.
 */
#include "console.h"

#include <algorithm>

namespace banner {

Console::Console(ConsoleDevice& consoleDevice) : device(consoleDevice) { clearScreen(); }

void Console::clearScreen() {
    cells.fill(blankCell);
    row = 0;
    column = 0;
}

void Console::moveCursor(int newRow, int newColumn) {
    row = std::clamp(newRow, 0, screenRows - 1);
    column = std::clamp(newColumn, 0, screenColumns - 1);
}

bool Console::writeChar(std::uint8_t character) {
    if (breakHandled()) return false;
    put(character);
    return true;
}

bool Console::writeLine(std::string_view text) {
    if (breakHandled()) return false;
    for (const char character : text) put(static_cast<std::uint8_t>(character));
    lineEnd();
    return true;
}

void Console::wait(int milliseconds) {
    show();
    device.sleep(milliseconds);
}

bool Console::keyWaiting() { return device.breakPending() || device.inputPending(); }

void Console::show() { device.show(cells, row, column); }

bool Console::breakHandled() {
    if (!device.breakPending()) return false;
    device.discardInput();
    // Uses put because writeChar would enter this same check again while the break is pending.
    put('^');
    put('C');
    lineEnd();
    show();
    return true;
}

void Console::put(std::uint8_t character) {
    cells[static_cast<std::size_t>(row * screenColumns + column)] = Cell{character, 0, true};
    // Wrapping at once keeps the column below 80, so the next index stays inside the array.
    if (++column == screenColumns) lineEnd();
}

void Console::lineEnd() {
    column = 0;
    if (row + 1 < screenRows) {
        ++row;
    } else {
        scrollUp();
    }
}

void Console::scrollUp() {
    std::copy(cells.begin() + screenColumns, cells.end(), cells.begin());
    std::fill(cells.end() - screenColumns, cells.end(), blankCell);
}

}  // namespace banner
