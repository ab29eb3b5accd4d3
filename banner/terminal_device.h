#pragma once

#include "console.h"
#include "vt_output.h"

namespace banner {

// The console device on a POSIX terminal: VT sequences to `outputFd`, keys seen
// with poll() on `inputFd` but never read, so the key that ends the animation is
// left for the next program. Ctrl+C (SIGINT) is caught and reported as a break.
// Only one may be started at a time (signal handlers are process-wide).
class TerminalDevice final : public ConsoleDevice {
public:
    TerminalDevice(int inputFd, int outputFd, bool utf8Glyphs);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // ICANON and ECHO off (ISIG kept, set without flushing input), signal handlers
    // installed, cursor hidden.
    void start();
    // Undoes start(): default colours, cursor shown, terminal modes as they were.
    // Safe to call more than once.
    void restore();

    void show(const Screen& screen, int cursorRow, int cursorColumn) override;
    void sleep(int milliseconds) override;
    bool inputPending() override;
    bool breakPending() override;
    void discardInput() override;

private:
    TerminalSize size() const;
    void send(std::string_view bytes) const;

    int input;
    int output;
    ScreenPainter painter;
    bool started = false;
};

}  // namespace banner
