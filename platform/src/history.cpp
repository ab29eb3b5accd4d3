/*
 * Keeps recent input strings in one process-wide table keyed by a numeric id, and lets the user
 * put one back into an input line from a popup list. A broadcast makes the button store its line's
 * text with historyAdd, newest first. A click or the Down key makes it run a HistoryWindow
 * modally. The window's viewer reads the same table by id, and the chosen string goes back to the
 * line only on cmdOK. Buttons and viewers with the same id share one list.
 */
#include "platform/history.h"

#include <algorithm>
#include <map>

#include "platform/commands.h"
#include "platform/frame.h"
#include "platform/group.h"
#include "platform/input_line.h"
#include "platform/keys.h"
#include "platform/scroll_bar.h"
#include "platform/text_width.h"

namespace platform {
namespace {

std::map<std::uint16_t, std::vector<std::string>>& lists() {
    static std::map<std::uint16_t, std::vector<std::string>> all;
    return all;
}

}  // namespace

// With {a, b, c} stored, adding c gives {c, a, b}: the old copy is erased first, so a repeat moves
// to the front instead of standing twice. Past historyLimit the oldest entries fall off the end.
void historyAdd(std::uint16_t id, std::string_view text) {
    if (text.empty()) return;
    std::vector<std::string>& list = lists()[id];
    auto it = std::find(list.begin(), list.end(), text);
    if (it != list.end()) list.erase(it);
    list.insert(list.begin(), std::string(text));
    if (list.size() > historyLimit) list.resize(historyLimit);
}

// An id not seen before gets an empty list here. The reference survives additions under other ids,
// but not historyClear.
const std::vector<std::string>& historyList(std::uint16_t id) { return lists()[id]; }

void historyClear() { lists().clear(); }

HistoryButton::HistoryButton(const Rect& bounds, InputLine* link_, std::uint16_t id)
    : View(bounds), link(link_), historyId(id) {
    options |= optionPostProcess;
    eventMask |= eventBroadcast;
}

Palette HistoryButton::getPalette() const { return {"\x16\x17", 2}; }

void HistoryButton::draw() {
    DrawBuffer b;
    // ▐↓▌: the half blocks in the sides' colour make the arrow's cell look like a button.
    b.moveCStr(0, "\xDE~\x19~\xDD", getColor(2), getColor(1));
    writeLine(0, 0, size.x, size.y, b);
}

std::uint16_t HistoryButton::openList() {
    if (!link || !owner || !link->focus()) return cmdCancel;
    // A line spanning x 10 to 30, y 5 to 6 gives a box of x 9 to 31, y 4 to 13. The last decrement
    // comes after clipping to the owner, so a clipped list still leaves the owner's bottom row
    // free.
    Rect r = link->getBounds();
    r.a.x -= 1;
    r.b.x += 1;
    r.a.y -= 1;
    r.b.y += 7;
    r.intersect(owner->getExtent());
    r.b.y -= 1;
    auto* w = new HistoryWindow(r, historyId);
    std::uint16_t result = owner->execView(w);
    // The string is copied out before the window that computes it is deleted.
    std::string chosen = w->selection();
    delete w;
    if (result == cmdOK && !chosen.empty()) link->setText(chosen);
    link->drawView();
    return result;
}

void HistoryButton::handleEvent(Event& event) {
    View::handleEvent(event);
    switch (event.what) {
        case eventMouseDown:
            clearEvent(event);
            openList();
            break;
        case eventKeyDown:
            if (event.keyDown.keyCode == keyDown && link && (link->state & stateFocused)) {
                clearEvent(event);
                openList();
            }
            break;
        case eventBroadcast:
            // The broadcast is not cleared, so other buttons can store their own lines from the
            // same one.
            if (event.message.command == cmdRecordHistory && link)
                historyAdd(historyId, link->text());
            break;
        default: break;
    }
}

HistoryViewer::HistoryViewer(const Rect& bounds, ScrollBar* v, std::uint16_t id)
    : ListViewer(bounds, 1, nullptr, v), historyId(id) {
    setRange(static_cast<int>(historyList(historyId).size()));
}

std::string HistoryViewer::getText(int item, int maxLength) {
    const auto& list = historyList(historyId);
    if (item < 0 || item >= static_cast<int>(list.size())) return {};
    const std::string& s = list[static_cast<std::size_t>(item)];
    // A negative maxLength is raised to 0 first, since the cast would turn it into a huge size.
    return s.substr(0, fitBytes(localeKind(), s, static_cast<std::size_t>(std::max(0, maxLength))));
}

void HistoryViewer::drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                                 std::uint8_t color) {
    const auto& list = historyList(historyId);
    if (item < 0 || item >= static_cast<int>(list.size())) return;
    b.moveText(localeKind(), x, list[static_cast<std::size_t>(item)], color, width, indent);
}

HistoryWindow::HistoryWindow(const Rect& bounds, std::uint16_t id) : Window(bounds, "", 0) {
    flags = windowClose;
    growMode = 0;
    colors = WindowColors::dialog;
    ScrollBar* bar = standardScrollBar(true);
    Rect inner = getExtent();
    inner.grow(-1, -1);
    viewer = new HistoryViewer(inner, bar, id);
    insert(viewer);
    viewer->select();
}

Palette HistoryWindow::getPalette() const { return {}; }

// An empty result means no valid focused entry, and openList then leaves the line unchanged.
std::string HistoryWindow::selection() const {
    const auto& list = historyList(viewer->historyId);
    if (viewer->focused < 0 || viewer->focused >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(viewer->focused)];
}

void HistoryWindow::handleEvent(Event& event) {
    if (event.what == eventMouseDown && !containsMouse(event)) {
        clearEvent(event);
        endModal(cmdCancel);
        return;
    }
    if (event.what == eventKeyDown && event.keyDown.keyCode == keyEsc) {
        clearEvent(event);
        endModal(cmdCancel);
        return;
    }
    // The viewer gets Enter and clicks through this call, so the checks below see what it reported
    // or left unused.
    Window::handleEvent(event);
    if (event.what == eventBroadcast && event.message.command == cmdListItemSelected &&
        event.message.infoPtr == viewer) {
        clearEvent(event);
        endModal(cmdOK);
    } else if (event.what == eventCommand && event.message.command == cmdCancel &&
               (state & stateModal)) {
        clearEvent(event);
        endModal(cmdCancel);
    } else if (event.what == eventPaste) {
        clearEvent(event);
    } else if (event.what == eventKeyDown && event.keyDown.keyCode == keyEnter) {
        // Enter on an empty list: nothing to choose.
        clearEvent(event);
        endModal(cmdCancel);
    }
}

}  // namespace platform
