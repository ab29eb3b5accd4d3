/*
 * The root of the view tree and the source of its events. getEvent serves queued events first,
 * then translated input; when both run out it announces command changes, flushes the screen and
 * waits on the backend. Drawing collects in screen_ and reaches the backend in flushScreen, so a
 * run of events costs one update. Dialogs, resizing, the cursor and the exit on a signal are
 * handled here too. The static application pointer is how menus and message boxes reach the
 * running program.
 */
#include "platform/program.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/palette.h"
#include "platform/status_line.h"

namespace platform {

Program* Program::application = nullptr;

namespace {

// Whether the cell at `local` of v reaches the screen (inside every owner, under no view).
bool cellShows(const View* v, Point local) {
    Point p = local;
    const View* child = v;
    if (p.x < 0 || p.y < 0 || p.x >= v->size.x || p.y >= v->size.y) return false;
    // Climbs to the root, turning p into the coordinates of each owner in turn. Later subviews lie
    // on top, so those after child are the ones that can cover the cell.
    while (child->owner) {
        const Group* g = child->owner;
        p += child->origin;
        if (p.x < 0 || p.y < 0 || p.x >= g->size.x || p.y >= g->size.y) return false;
        const auto& subs = g->subviews();
        for (int i = child->indexInOwner() + 1; i < static_cast<int>(subs.size()); ++i)
            if ((subs[i]->state & stateVisible) && subs[i]->getBounds().contains(p)) return false;
        child = g;
    }
    return true;
}

}  // namespace

Program::Program(Backend& backend, const ProgramBuilders& builders)
    : Group(Rect({0, 0}, backend.size())), backend_(backend), screen_(backend.size()) {
    // Set before the builders run, so that views can find the program while they are being made.
    application = this;
    clip_ = getExtent();
    // The window commands wait for a window that can do them.
    commands_.disable({cmdClose, cmdZoom, cmdResize, cmdNext, cmdPrev});
    options = 0;
    state = stateVisible | stateSelected | stateFocused | stateActive | stateModal | stateExposed;
    Rect r = getExtent();
    // The default desktop leaves the top and bottom rows free: on 80 by 25 it covers rows 1 to 23.
    // The max keeps its height from going negative on a screen of one row.
    desktop = builders.desktop ? builders.desktop(r)
                               : new Desktop(Rect(0, 1, r.b.x, std::max(1, r.b.y - 1)));
    if (desktop) {
        desktop->growMode = growHiX | growHiY;
        insert(desktop);
    }
    statusLine = builders.statusLine ? builders.statusLine(r) : nullptr;
    if (statusLine) insert(statusLine);
    menuBar = builders.menuBar ? builders.menuBar(r) : nullptr;
    if (menuBar) insert(menuBar);
    if (desktop) setCurrent(desktop, SelectMode::normal);
}

Program::~Program() {
    // Subviews go first, while `application` still answers their questions.
    while (!subviews().empty()) {
        View* v = subviews().back();
        remove(v);
        delete v;
    }
    desktop = nullptr;
    menuBar = statusLine = nullptr;
    // Another program may have been made since, and its pointer must stay.
    if (application == this) application = nullptr;
}

Palette Program::getPalette() const { return applicationPalette(); }

void Program::run() {
    inputEnded_ = false;
    ModalScope modal(this);
    execute();
}

void Program::putEvent(const Event& event) { queued_.push_back(event); }

// Milliseconds until the next repeat of a held button: -1 for no limit when none is held, 0 when
// it is already due.
int Program::timerTimeout() {
    if (!buttonsHeld_) return -1;
    std::uint64_t t = now();
    return nextRepeat_ > t ? static_cast<int>(nextRepeat_ - t) : 0;
}

// Returns one event, or an empty one once input has ended. Events already queued are still served
// after that, and loops that call this must test inputEnded to stop.
void Program::getEvent(Event& event) {
    for (;;) {
        // A command a key issued acts before the keys that arrived behind it in the same read.
        for (std::deque<Event>* q : {&queued_, &pending_}) {
            if (q->empty()) continue;
            event = std::move(q->front());
            q->pop_front();
            return;
        }
        if (inputEnded_) {
            event = Event{};
            return;
        }
        if (commandsChanged_) {
            // The flag is cleared before the broadcast, so a change made by a receiver is
            // announced in another round.
            commandsChanged_ = false;
            message(this, eventBroadcast, cmdCommandSetChanged, nullptr);
            continue;
        }
        idle();
        // idle or the views it updates may have queued something, which must be served before
        // waiting.
        if (!queued_.empty() || !pending_.empty()) continue;
        flushScreen();
        // A key whose sequence has begun is waited for whole before any quiet work.
        const bool keyBegun = backend_.inputWaiting();
        const std::uint64_t t = keyBegun ? 0 : now();
        const std::uint64_t quietDue = keyBegun ? 0 : quietWorkDue(t);
        int timeout = timerTimeout();
        if (quietDue != 0) {
            const int left = quietDue > t ? static_cast<int>(std::min<std::uint64_t>(
                                                quietDue - t, std::numeric_limits<int>::max()))
                                          : 0;
            // The wait ends at the earlier of the button repeat and the quiet work; a negative
            // timeout means no repeat is due.
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        // The last wait's vector, emptied, so that a key costs no allocation (taken, not shared,
        // should a handler wait in turn).
        std::vector<InputEvent> in = std::move(inputs_);
        in.clear();
        WaitResult r = backend_.wait(timeout, in);
        if (r == WaitResult::end) {
            inputEnded_ = true;
            event = Event{};
            return;
        }
        // Quiet work runs just after a wait that brought nothing, and input is checked once more
        // so that it does not hold up a key.
        if (r == WaitResult::timeout && in.empty() && quietDue != 0 && now() >= quietDue &&
            !backend_.inputWaiting())
            quietWork();
        for (const InputEvent& i : in) translate(i);
        inputs_ = std::move(in);
        if (pending_.empty() && buttonsHeld_ && now() >= nextRepeat_) {
            // Counted from now, not from the missed time, so a slow handler is not followed by a
            // burst of repeats.
            nextRepeat_ = now() + repeatRateMs;
            Event e;
            e.what = eventMouseAuto;
            e.mouse = {buttonsHeld_, false, mousePos_, mouseShift_};
            pending_.push_back(std::move(e));
        }
    }
}

// Keys, mouse events and pastes go to pending_; the wheel, resizing, redrawing and signals act at
// once, without an event for getEvent to return.
void Program::translate(const InputEvent& in) {
    Event e;
    switch (in.kind) {
        case InputEvent::key:
            e = Event::key(in.keyCode, in.shift);
            e.keyDown.unicode = in.unicode;
            pending_.push_back(std::move(e));
            return;
        case InputEvent::mouseDown: {
            std::uint64_t t = now();
            // A press after a double click counts as a first press again, so four quick presses at
            // one place give single, double, single, double.
            bool dbl = !lastWasDouble_ && in.buttons == lastDownButtons_ &&
                       in.where == lastDownPos_ &&
                       t - lastDownTime_ <= static_cast<std::uint64_t>(doubleClickMs);
            lastWasDouble_ = dbl;
            lastDownTime_ = t;
            lastDownPos_ = in.where;
            lastDownButtons_ = in.buttons;
            buttonsHeld_ = in.buttons;
            mousePos_ = in.where;
            mouseShift_ = in.shift;
            nextRepeat_ = t + repeatDelayMs;
            e.what = eventMouseDown;
            e.mouse = {in.buttons, dbl, in.where, in.shift};
            pending_.push_back(std::move(e));
            return;
        }
        case InputEvent::mouseUp:
            // A release with no press on record is dropped.
            if (!buttonsHeld_) return;
            buttonsHeld_ = 0;
            mousePos_ = in.where;
            e.what = eventMouseUp;
            e.mouse = {0, false, in.where, in.shift};
            pending_.push_back(std::move(e));
            return;
        case InputEvent::mouseMove:
            mousePos_ = in.where;
            mouseShift_ = in.shift;
            e.what = eventMouseMove;
            e.mouse = {buttonsHeld_, false, in.where, in.shift};
            pending_.push_back(std::move(e));
            return;
        case InputEvent::wheel: {
            // The wheel is no press: the deepest group under the mouse that takes the notice
            // (a window hands it to its vertical scroll bar) gets it, and nothing is selected.
            WheelNotice notice{in.number};
            // While a view is modal, the wheel reaches nothing outside it.
            View* top = modalView ? modalView : this;
            std::vector<View*> path{top};
            for (View* v = top; Group* g = v->asGroup();) {
                View* child = g->viewAt(g->makeLocal(in.where));
                if (!child) break;
                path.push_back(child);
                v = child;
            }
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                if ((*it)->asGroup() && message(*it, eventBroadcast, cmdWheel, &notice)) break;
            return;
        }
        case InputEvent::paste:
            e.what = eventPaste;
            e.paste = in.text;
            pending_.push_back(std::move(e));
            return;
        case InputEvent::resize: applyResize(backend_.size()); return;
        case InputEvent::redraw: redrawScreen(); return;
        case InputEvent::signal: terminate(in.number); return;
    }
}

void Program::handleEvent(Event& event) {
    if (event.what == eventKeyDown) {
        std::uint16_t code = event.keyDown.keyCode;
        // Takes the nine codes from Alt-1 up, 0x0100 apart: keyAlt1 + 0x0200 selects window 3.
        if (code >= keyAlt1 && code <= keyAlt1 + 0x0800 && (code & 0xFF) == 0) {
            auto number = static_cast<std::intptr_t>(((code - keyAlt1) >> 8) + 1);
            // The window number itself travels in the pointer argument; a receiver must not
            // dereference it.
            if (desktop && message(desktop, eventBroadcast, cmdSelectWindowNum,
                                   reinterpret_cast<void*>(number)))
                clearEvent(event);
            if (event.what == eventNothing) return;
        }
    }
    // The views come first; a command they clear is no longer eventCommand, so the defaults below
    // do not run.
    Group::handleEvent(event);
    if (event.what != eventCommand) return;
    switch (event.message.command) {
        case cmdQuit:
            endModal(cmdQuit);
            clearEvent(event);
            break;
        case cmdDosShell:
            clearEvent(event);
            dosShell();
            break;
        case cmdTile:
            if (desktop) desktop->tile(desktop->getExtent());
            clearEvent(event);
            break;
        case cmdCascade:
            if (desktop) desktop->cascade(desktop->getExtent());
            clearEvent(event);
            break;
        default: break;
    }
}

void Program::changeBounds(const Rect& r) { Group::changeBounds(r); }

void Program::idle() {
    // The focus may have moved during the last event: the status line follows its context.
    if (StatusLine* s = statusLine ? statusLine->asStatusLine() : nullptr) s->update();
}

// Takes over the window: it is deleted, and null returned, when memory is low or the window
// reports itself invalid.
View* Program::insertWindow(View* window) {
    if (!window) return nullptr;
    if (lowMemory()) {
        delete window;
        outOfMemory();
        return nullptr;
    }
    if (!window->valid(cmdValid)) {
        delete window;
        return nullptr;
    }
    if (desktop) desktop->insert(window);
    return window;
}

// Takes over the dialog and deletes it on every path, so the caller must not use it afterwards.
// The data record is filled in after any result but cmdCancel; on cancel it keeps its old values.
std::uint16_t Program::executeDialog(View* dialog, DataRecord* data) {
    if (!dialog) return cmdCancel;
    if (lowMemory()) {
        delete dialog;
        outOfMemory();
        return cmdCancel;
    }
    if (data) dialog->setData(*data);
    Group* host = desktop ? static_cast<Group*>(desktop) : this;
    std::uint16_t result = host->execView(dialog);
    if (result != cmdCancel && data) dialog->getData(*data);
    delete dialog;
    return result;
}

void Program::outOfMemory() {}

bool Program::lowMemory() const { return MemoryManager::instance().lowMemory(); }

void Program::writeRecoveryFiles(std::vector<std::string>&) {}

// Held in a pointer so that it can be replaced. _Exit runs no destructors or atexit handlers.
void (*Program::exitProcess)(int) = [](int code) { std::_Exit(code); };

void Program::terminate(int signal) {
    std::vector<std::string> report;
    writeRecoveryFiles(report);
    // The backend is shut down after the recovery files are written but before the report, so that
    // the lines do not go to a screen it still controls.
    backend_.shutdown();
    for (const std::string& line : report) {
        std::string l = line + "\n";
        if (::write(2, l.data(), l.size()) < 0) break;
    }
    // The shell convention for death by signal: SIGTERM, 15, gives 143.
    exitProcess(128 + signal);
}

void Program::applyResize(Point newSize) {
    newSize = {std::max(newSize.x, 1), std::max(newSize.y, 1)};
    // The screen buffer takes the new size before the views do, since changing their bounds may
    // make them draw.
    screen_.resize(newSize);
    clip_ = Rect({0, 0}, newSize);
    Rect r({0, 0}, newSize);
    if (r == getBounds()) {
        redrawScreen();
        return;
    }
    changeBounds(r);
    redrawScreen();
}

void Program::redrawScreen() {
    clip_ = getExtent();
    drawView();
    updateCursor();
}

void Program::setCommandEnabled(std::uint16_t cmd, bool enable) {
    if (commands_.has(cmd) == enable) return;
    if (enable)
        commands_.enable(cmd);
    else
        commands_.disable(cmd);
    // Changes just set this flag, so enabling many commands in a row leads to one broadcast, sent
    // from getEvent.
    commandsChanged_ = true;
}

void Program::enableCommands(std::initializer_list<std::uint16_t> cmds) {
    for (auto c : cmds) setCommandEnabled(c, true);
}

void Program::disableCommands(std::initializer_list<std::uint16_t> cmds) {
    for (auto c : cmds) setCommandEnabled(c, false);
}

void Program::setCommandSet(const CommandSet& set) {
    if (set == commands_) return;
    commands_ = set;
    commandsChanged_ = true;
}

void Program::updateCursor() { cursorDirty_ = true; }

CursorState Program::computeCursor() {
    CursorState c;
    // An open menu or a held status-line entry has the focus; otherwise the end of the chain.
    View* v = nullptr;
    const auto& subs = subviews();
    // Searched from the top view down, so an open box is asked before what lies beneath it.
    for (auto it = subs.rbegin(); it != subs.rend() && !v; ++it)
        if (((*it)->state & stateVisible) && (*it)->holdsFocus()) v = *it;
    const bool held = v != nullptr;
    if (!held) {
        v = this;
        while (Group* g = v->asGroup()) {
            if (!g->current) break;
            v = g->current;
        }
    }
    // A cursor cell that is covered or outside an owner gives the default state.
    if (!v->exposed() || !cellShows(v, v->cursor)) return c;
    c.pos = v->makeGlobal(v->cursor);
    // For a held menu the position is reported but the cursor is not made visible.
    if (!held && (v->state & stateCursorVisible) && (v->state & stateFocused)) {
        c.visible = true;
        c.block = (v->state & stateCursorInsert) != 0;
    }
    return c;
}

void Program::setTerminalClipboard(std::string text) {
    backend_.setClipboard(std::move(text));
    // Makes the next flushScreen call the backend even if no cell or cursor has changed.
    clipboardPending_ = true;
}

void Program::flushScreen() {
    CursorState c = computeCursor();
    cursorDirty_ = false;
    // written() counts what was drawn since the last flush; with no drawing, the same cursor and
    // no clipboard text there is nothing to send.
    if (screen_.written() == 0 && c == lastCursor_ && !clipboardPending_) return;
    clipboardPending_ = false;
    backend_.flush(screen_, c);
    screen_.resetWritten();
    screen_.clearDamage();
    lastCursor_ = c;
}

}  // namespace platform
