#pragma once
// The one interface between the windowing layer and a terminal. A backend sends the cell grid
// (only what changed) and delivers decoded input; it knows nothing of views or windows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/screen.h"

namespace platform {

struct InputEvent {
    enum Kind : std::uint8_t {
        key,
        mouseDown,
        mouseUp,
        mouseMove,
        wheel,
        paste,
        resize,  // the terminal's size changed; size() gives the new one
        redraw,  // the terminal lost its contents (after a suspend): send everything again
        signal,  // a terminating signal arrived; `number` says which
    };
    Kind kind = key;
    std::uint16_t keyCode = 0;  // 0 for a typed character without a code-page-437 byte
    std::uint8_t shift = 0;
    char32_t unicode = 0;  // key: the printable character typed, in a UTF-8 locale
    std::uint8_t buttons = 0;
    Point where;
    int number = 0;    // wheel notches (negative: up), or the signal number
    std::string text;  // paste: the bytes as they came (UTF-8 in a UTF-8 locale)
};

enum class WaitResult { input, timeout, end };

class Backend {
public:
    virtual ~Backend() = default;
    virtual Point size() const = 0;
    // Sends the cells that differ from what the terminal shows, and the cursor.
    virtual void flush(const ScreenBuffer& screen, const CursorState& cursor) = 0;
    // Hands a text (UTF-8, LF line ends) to the terminal's own clipboard; it goes out with the
    // next flush, and nowhere on a terminal that has none.
    virtual void setClipboard(std::string text) = 0;
    // Waits at most timeoutMs (negative: without limit) for input and appends what arrived.
    // `end` means no input will ever come again (a finished test script).
    virtual WaitResult wait(int timeoutMs, std::vector<InputEvent>& out) = 0;
    // Whether input has come that is not yet an event (the start of a key's sequence, which
    // waits for the rest of it or for its delay).
    virtual bool inputWaiting() const { return false; }
    // Milliseconds on the backend's clock (a fake one in tests).
    virtual std::uint64_t nowMs() = 0;
    // Hands the terminal back to the console (for the shell escape) and takes it again.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Restores the terminal for good (normal exit or a terminating signal).
    virtual void shutdown() = 0;
};

}  // namespace platform
