#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screen.h"

namespace banner {

// What the console needs from the outside world. The terminal implements it for
// the program; tests implement it with a fake clock and scripted keys.
class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;

    // Brings what the user sees up to date with the screen memory and the cursor.
    virtual void show(const Screen& screen, int cursorRow, int cursorColumn) = 0;
    virtual void sleep(int milliseconds) = 0;
    // True while a keystroke is queued; the keystroke stays queued.
    virtual bool inputPending() = 0;
    // True once Ctrl+C (the PC's Ctrl+Break) has been caught.
    virtual bool breakPending() = 0;
    virtual void discardInput() = 0;
};

// The console the program draws through: the 80x25 screen memory with a cursor,
// and the operations the program relies on. Characters it writes carry the
// terminal's default colours.
//
// Ctrl+Break is honoured at the next console write (a character or a line, never a
// clear): the pending input is discarded, "^C" and a line end are written, the
// screen is shown, and the write returns false. The program must then end with
// `exitAfterBreak`.
class Console {
public:
    explicit Console(ConsoleDevice& device);

    // The screen memory, for decoding images straight into it.
    std::span<Cell> screenMemory() { return cells; }
    const Screen& screen() const { return cells; }
    int cursorRow() const { return row; }
    int cursorColumn() const { return column; }

    // Fills every cell with a console blank and homes the cursor.
    void clearScreen();
    // Clamps to the screen.
    void moveCursor(int newRow, int newColumn);
    // Writes at the cursor and moves it on; past the last column it goes to the
    // next row's start, and past the last row the screen scrolls up one row.
    [[nodiscard]] bool writeChar(std::uint8_t character);
    // The characters, then a line end (cursor to the next row's start).
    [[nodiscard]] bool writeLine(std::string_view text);
    // Shows the screen, then waits.
    void wait(int milliseconds);
    // A key is queued, or Ctrl+Break was caught.
    bool keyWaiting();
    // Shows the screen as it is now.
    void show();

private:
    bool breakHandled();
    void put(std::uint8_t character);
    void lineEnd();
    void scrollUp();

    ConsoleDevice& device;
    Screen cells{};
    int row = 0;
    int column = 0;
};

inline constexpr int exitAfterBreak = 255;

}  // namespace banner
