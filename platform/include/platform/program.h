#pragma once
// The application object: the root group of the screen, its event loop, the desktop with the
// menu bar above and the status line below, the command set, and the operations that insert
// windows and run dialogs with their memory and validity checks.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/command_set.h"
#include "platform/group.h"

namespace platform {

class Desktop;

struct ProgramBuilders {
    // Each gets the whole screen's extent and returns its view (or nullptr for none).
    std::function<View*(Rect)> menuBar;
    std::function<View*(Rect)> statusLine;
    std::function<Desktop*(Rect)> desktop;
};

class Program : public Group {
public:
    static constexpr int doubleClickMs = 400;
    static constexpr int repeatDelayMs = 400;
    static constexpr int repeatRateMs = 50;

    Program(Backend& backend, const ProgramBuilders& builders = {});
    ~Program() override;

    static Program* application;

    void run();
    void getEvent(Event& event);
    void putEvent(const Event& event);
    void handleEvent(Event& event) override;
    Palette getPalette() const override;
    void changeBounds(const Rect& r) override;

    // Called when the event queue is empty, before waiting.
    virtual void idle();
    // Work for quiet moments: every wait lasts at most until quietWorkDue(now()) (a time on
    // now()'s clock; 0 for none), and quietWork() runs when such a wait ran out with no input at
    // all, never while a key waits.
    virtual std::uint64_t quietWorkDue(std::uint64_t /*now*/) { return 0; }
    virtual void quietWork() {}

    // Inserts a window into the desktop after the checks: null, low memory (destroyed, out of
    // memory shown), cmdValid (destroyed). Returns the window or nullptr.
    View* insertWindow(View* window);
    template <class W>
    W* insertWindow(W* window) {
        return static_cast<W*>(insertWindow(static_cast<View*>(window)));
    }
    // Runs a dialog modally in the desktop: low memory gives cmdCancel (the dialog destroyed and
    // out of memory shown); otherwise loads data, runs, copies back unless cmdCancel, destroys.
    std::uint16_t executeDialog(View* dialog, DataRecord* data);
    virtual void outOfMemory();
    bool lowMemory() const;

    // The shell escape (cmdDosShell).
    virtual void dosShell();
    // A terminating signal: recovery files, the terminal restored, exit with 128 + signal.
    virtual void terminate(int signal);
    // Writes recovery copies of unsaved work; one line per text for the report on stderr.
    virtual void writeRecoveryFiles(std::vector<std::string>& report);
    // How terminate() leaves the process; tests replace it.
    static void (*exitProcess)(int code);

    // The terminal's size changed: every view follows and the screen is drawn anew.
    void applyResize(Point newSize);
    void redrawScreen();

    void setCommandEnabled(std::uint16_t cmd, bool enable);
    void enableCommands(std::initializer_list<std::uint16_t> cmds);
    void disableCommands(std::initializer_list<std::uint16_t> cmds);
    const CommandSet& commandSet() const { return commands_; }
    void setCommandSet(const CommandSet& set);

    // Drawing support for views.
    ScreenBuffer& screen() { return screen_; }
    const Rect& clipRect() const { return clip_; }
    void setClipRect(const Rect& r) { clip_ = r; }
    void updateCursor();  // marks the cursor for placing before the next flush
    void flushScreen();   // sends the screen now (the loop does this when it waits)
    // Puts a text (UTF-8, LF line ends) on the terminal's own clipboard, with the next flush.
    void setTerminalClipboard(std::string text);
    // True once the input has ended (a finished script): every modal loop then ends.
    bool inputEnded() const { return inputEnded_; }
    std::uint64_t now() { return backend_.nowMs(); }
    Backend& backend() { return backend_; }

    Desktop* desktop = nullptr;
    View* menuBar = nullptr;
    View* statusLine = nullptr;
    View* modalView = nullptr;  // the view whose loop runs now
    int drawLock = 0;           // while above 0, views do not draw (a relayout is under way)

private:
    void readInput(int timeoutMs);
    void translate(const InputEvent& in);
    CursorState computeCursor();
    int timerTimeout();

    Backend& backend_;
    ScreenBuffer screen_;
    std::vector<InputEvent> inputs_;  // kept for its capacity
    Rect clip_;
    CommandSet commands_;
    bool commandsChanged_ = false;
    std::deque<Event> queued_;   // put by views: delivered before any further input
    std::deque<Event> pending_;  // input translated from the backend, not yet delivered
    bool inputEnded_ = false;
    bool cursorDirty_ = true;
    bool clipboardPending_ = false;  // the next flush goes out even with nothing drawn
    CursorState lastCursor_;
    // Mouse tracking for double clicks and auto-repeat.
    std::uint8_t buttonsHeld_ = 0;
    Point mousePos_;
    std::uint8_t mouseShift_ = 0;
    std::uint64_t lastDownTime_ = 0;
    Point lastDownPos_{-1, -1};
    std::uint8_t lastDownButtons_ = 0;
    bool lastWasDouble_ = false;
    std::uint64_t nextRepeat_ = 0;
};

// Makes a view the one whose loop runs, for as long as the scope lasts; scopes nest.
class ModalScope {
public:
    explicit ModalScope(View* view)
        : saved_(Program::application ? Program::application->modalView : nullptr) {
        if (Program::application) Program::application->modalView = view;
    }
    ~ModalScope() {
        if (Program::application) Program::application->modalView = saved_;
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    View* saved_;
};

}  // namespace platform
