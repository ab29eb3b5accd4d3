/*
 * Runs the menu bar and its drop-down box as one modal loop. A click, an Alt letter or cmdMenu
 * starts runMenu, which feeds mouse presses to trackMouse and keys to moveByKey and then
 * hotLetter, until the Run record is done. The bar holds the whole selection (selected_ and item_)
 * and the box just reads it, so a change of item must be followed by a redraw of the box. The
 * chosen command is queued after the box has closed. Outside the loop, item shortcuts are turned
 * straight into commands.
 */
#include "platform/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/commands.h"
#include "platform/keys.h"
#include "platform/palette.h"
#include "platform/program.h"

namespace platform {
namespace {

// Folds a 16-bit key code into a bit number from 0 to 255: 0x2D18 gives 0x2D ^ 0x18 = 0x35.
// Different codes can share a bit, so a set bit means "perhaps" and handleEvent still compares
// whole codes.
std::size_t shortcutBit(std::uint16_t keyCode) { return (keyCode ^ (keyCode >> 8)) & 0xFFu; }

int itemWidth(const MenuItem& it) {
    int w = cstrLen(it.text);
    if (!it.keyText.empty()) w += 2 + static_cast<int>(it.keyText.size());
    return w;
}

}  // namespace

// ---- MenuBox ----

MenuBox::MenuBox(const Rect& bounds, MenuBar& bar, int menu)
    : View(bounds), bar_(bar), menu_(menu) {
    state |= stateShadow;
    // The box takes no events of its own; the bar's loop hit-tests it through itemAt and changes
    // the selection for it.
    eventMask = 0;
}

Palette MenuBox::getPalette() const { return menuPalette(); }

// True while one of this box's items is selected; with no item selected the bar keeps the focus,
// and computeCursor in the program follows whichever view answers.
bool MenuBox::holdsFocus() const {
    return bar_.selectedMenu() == menu_ && bar_.selectedItem() >= 0;
}

Rect MenuBox::boundsFor(const SubMenu& menu, int x, int y, Point screen) {
    int inner = 0;
    for (const MenuItem& it : menu.items) inner = std::max(inner, itemWidth(it));
    int w = inner + 4;  // border and a blank on either side
    int h = static_cast<int>(menu.items.size()) + 2;
    // A box that would pass the right edge is moved left: on an 80-column screen, width 20 at x 70
    // becomes x 60. One wider than the screen starts at 0.
    if (x + w > screen.x) x = std::max(0, screen.x - w);
    return {x, y, x + w, y + h};
}

// Row 1 inside the border is item 0. The border and separators give -1, but a disabled item is
// returned, so callers must ask itemEnabled before choosing it.
int MenuBox::itemAt(Point screen) const {
    Point p = makeLocal(screen);
    if (p.x < 1 || p.x >= size.x - 1 || p.y < 1 || p.y >= size.y - 1) return -1;
    int i = p.y - 1;
    const auto& items = bar_.menus_[static_cast<size_t>(menu_)].items;
    if (i >= static_cast<int>(items.size()) || items[static_cast<size_t>(i)].isSeparator())
        return -1;
    return i;
}

void MenuBox::draw() {
    const auto& items = bar_.menus_[static_cast<size_t>(menu_)].items;
    int w = size.x;
    std::uint8_t normal = getColor(menuNormal);
    DrawBuffer b;
    b.moveChar(0, 0xC4, normal, w);
    b.putChar(0, 0xDA);
    b.putChar(w - 1, 0xBF);
    writeLine(0, 0, w, 1, b);
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& it = items[i];
        int y = static_cast<int>(i) + 1;
        if (it.isSeparator()) {
            b.moveChar(0, 0xC4, normal, w);
            b.putChar(0, 0xC3);
            b.putChar(w - 1, 0xB4);
        } else {
            bool enabled = commandEnabled(it.command);
            bool sel = bar_.selectedMenu() == menu_ && bar_.selectedItem() == static_cast<int>(i);
            std::uint8_t attr = getColor(sel ? (enabled ? menuSelected : menuSelectedDisabled)
                                             : (enabled ? menuNormal : menuDisabled));
            // A disabled item shows its hot letter in the same colour as the rest of its text.
            std::uint8_t hot = enabled ? getColor(sel ? menuSelectedHot : menuHot) : attr;
            b.moveChar(0, ' ', attr, w);
            // The side borders are drawn again in the normal colour, as the line above filled the
            // full width with the item's colour.
            b.moveChar(0, 0xB3, normal, 1);
            b.moveChar(w - 1, 0xB3, normal, 1);
            b.moveCStr(2, it.text, attr, hot);
            if (!it.keyText.empty())
                b.moveStr(w - 2 - static_cast<int>(it.keyText.size()), it.keyText, attr);
            if (sel) setCursor(2, y);
        }
        writeLine(0, y, w, 1, b);
    }
    b.moveChar(0, 0xC4, normal, w);
    b.putChar(0, 0xC0);
    b.putChar(w - 1, 0xD9);
    writeLine(0, size.y - 1, w, 1, b);
}

// ---- MenuBar ----

MenuBar::MenuBar(const Rect& bounds, std::vector<SubMenu> menus)
    : View(bounds), menus_(std::move(menus)) {
    // The shortcut set is built once from the items given here; a key code missing from it would
    // be dropped by handleEvent before the items are searched.
    for (const SubMenu& m : menus_)
        for (const MenuItem& it : m.items)
            if (!it.isSeparator()) shortcutKeys_.set(shortcutBit(it.keyCode));
    growMode = growHiX;
    options |= optionPreProcess;
    // Broadcasts are needed for cmdCommandSetChanged, on which the bar redraws itself and an open
    // box.
    eventMask |= eventBroadcast;
}

MenuBar::~MenuBar() { closeBox(); }

Palette MenuBar::getPalette() const { return menuPalette(); }

bool MenuBar::holdsFocus() const { return selected_ >= 0 && !(box_ && box_->holdsFocus()); }

// The first title starts in column 1, and each takes its text plus a blank on either side. With
// two titles of 4 cells they start at 1 and 7, and titleEnd(0) is also 7, the first column past
// the title.
int MenuBar::titleStart(int i) const {
    int x = 1;
    for (int k = 0; k < i && k < static_cast<int>(menus_.size()); ++k)
        x += cstrLen(menus_[static_cast<size_t>(k)].text) + 2;
    return x;
}

int MenuBar::titleEnd(int i) const {
    return titleStart(i) + cstrLen(menus_[static_cast<size_t>(i)].text) + 2;
}

void MenuBar::draw() {
    DrawBuffer b;
    b.moveChar(0, ' ', getColor(menuNormal), size.x);
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
        bool sel = i == selected_;
        std::uint8_t attr = getColor(sel ? menuSelected : menuNormal);
        std::uint8_t hot = getColor(sel ? menuSelectedHot : menuHot);
        int x = titleStart(i);
        int len = cstrLen(menus_[static_cast<size_t>(i)].text);
        b.moveChar(x, ' ', attr, len + 2);
        b.moveCStr(x + 1, menus_[static_cast<size_t>(i)].text, attr, hot);
        if (sel) setCursor(x + 1, 0);
    }
    writeLine(0, 0, size.x, 1, b);
}

int MenuBar::menuAt(Point screen) const {
    if (!mouseInView(screen)) return -1;
    Point p = makeLocal(screen);
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i)
        if (p.x >= titleStart(i) && p.x < titleEnd(i)) return i;
    return -1;
}

int MenuBar::menuByLetter(char letter) const {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i)
        if (letter && hotKey(menus_[static_cast<size_t>(i)].text) == letter) return i;
    return -1;
}

// Negative indices are accepted and give false, so moveByKey can pass item_ while nothing is
// selected.
bool MenuBar::itemEnabled(int menu, int item) const {
    if (menu < 0 || item < 0) return false;
    const auto& items = menus_[static_cast<size_t>(menu)].items;
    if (item >= static_cast<int>(items.size())) return false;
    const MenuItem& it = items[static_cast<size_t>(item)];
    return !it.isSeparator() && commandEnabled(it.command);
}

// Finds the next enabled item, wrapping at both ends. A negative from means "before the first"
// going down and "after the last" going up. The n tries end on from itself, so a lone enabled item
// stays selected; -1 means that none is enabled.
int MenuBar::nextItem(int from, int dir) const {
    if (selected_ < 0) return -1;
    int n = static_cast<int>(menus_[static_cast<size_t>(selected_)].items.size());
    if (n == 0) return -1;
    int i = from;
    if (i < 0) i = dir > 0 ? -1 : n;
    for (int k = 0; k < n; ++k) {
        // The second remainder handles a negative first one: with n = 3, going up from 0 gives -1,
        // then 2.
        i = ((i + dir) % n + n) % n;
        if (itemEnabled(selected_, i)) return i;
    }
    return -1;
}

void MenuBar::closeBox() {
    if (!box_) return;
    MenuBox* b = box_;
    // The box is forgotten before it is destroyed, so that nothing asking the bar during the
    // removal finds a dying box.
    box_ = nullptr;
    item_ = -1;
    if (b->owner)
        b->owner->destroy(b);
    else
        delete b;
}

// Selects a title and opens its box if asked. Nothing happens when both are already as wanted,
// which leaves the selected item alone.
void MenuBar::openMenu(int index, bool withBox) {
    if (index == selected_ && (box_ != nullptr) == withBox) return;
    closeBox();
    selected_ = index;
    if (withBox && index >= 0) {
        // nextItem reads selected_, so that is set first; item_ must in turn be ready before the
        // box is inserted and can draw.
        item_ = nextItem(-1, 1);
        Program* app = Program::application;
        // Without an application the box gets no owner and an unbounded height to sit in; closeBox
        // then deletes it directly.
        Point screen = app ? app->size : Point{size.x, 0x7FFF};
        Point at = makeGlobal({titleStart(index), size.y});
        box_ =
            new MenuBox(MenuBox::boundsFor(menus_[static_cast<size_t>(index)], at.x, at.y, screen),
                        *this, index);
        if (app) app->insert(box_);
    }
    drawView();
}

void MenuBar::refresh() {
    drawView();
    if (box_) box_->drawView();
}

struct MenuBar::Run {
    std::uint16_t result = 0;
    bool done = false;
};

// The indices are not checked here: callers confirm the item with itemEnabled first.
void MenuBar::choose(int item, Run& run) const {
    run.result = menus_[static_cast<size_t>(selected_)].items[static_cast<size_t>(item)].command;
    run.done = true;
}

void MenuBar::followMouse(Point p) {
    int m = menuAt(p);
    if (m >= 0) {
        if (m != selected_ || !box_) openMenu(m, true);
        // openMenu preselects an item for keyboard use; with the mouse on a title no item should
        // be lit.
        if (item_ != -1) {
            item_ = -1;
            refresh();
        }
    } else if (box_) {
        // Off the bar, the selection follows the mouse and is dropped (-1) when it leaves the
        // items.
        int it = box_->itemAt(p);
        if (it != item_) {
            item_ = it;
            box_->drawView();
        }
    }
}

// Follows the mouse while the button is held; on release chooses the enabled item under it,
// stays open over the bar or the box, and leaves anywhere else.
void MenuBar::trackMouse(Event e, Run& run) {
    followMouse(e.mouse.where);
    while (mouseEvent(e, eventMouseMove | eventMouseAuto)) followMouse(e.mouse.where);
    // When input has ended there will be no more events, so the menu closes without a choice.
    if (Program* app = Program::application; app && app->inputEnded()) {
        run.done = true;
        return;
    }
    Point p = e.mouse.where;
    followMouse(p);
    if (box_) {
        int it = box_->itemAt(p);
        if (it >= 0) {
            if (itemEnabled(selected_, it)) choose(it, run);
            return;  // a disabled item does nothing
        }
        // Releasing on the border or a separator leaves the box open.
        if (box_->mouseInView(p)) return;
    }
    if (menuAt(p) >= 0) return;
    run.done = true;
}

bool MenuBar::moveByKey(std::uint16_t code, Run& run) {
    const int n = static_cast<int>(menus_.size());
    switch (code) {
        case keyEsc:
        case keyF10: run.done = true; return true;
        case keyLeft:
        case keyRight:
            // Left adds n - 1 instead of subtracting 1, so the remainder never goes negative: with
            // 5 menus, left from 0 gives 4. An open box stays open under the new title.
            openMenu(((selected_ < 0 ? 0 : selected_) + (code == keyLeft ? n - 1 : 1)) % n,
                     box_ != nullptr);
            return true;
        case keyDown:
        case keyUp:
            if (selected_ < 0) selected_ = 0;
            if (!box_) {
                openMenu(selected_, true);
                // openMenu selected the first enabled item; Up wants the last one.
                if (code == keyUp) item_ = nextItem(-1, -1);
            } else {
                item_ = nextItem(item_, code == keyDown ? 1 : -1);
            }
            refresh();
            return true;
        case keyHome:
        case keyEnd:
            if (box_) {
                item_ = nextItem(-1, code == keyHome ? 1 : -1);
                refresh();
            }
            return true;
        case keyEnter:
            if (selected_ < 0) selected_ = 0;
            if (!box_)
                openMenu(selected_, true);
            else if (itemEnabled(selected_, item_))
                choose(item_, run);
            return true;
        default: return false;
    }
}

// An Alt letter switches to another menu even with a box open. A plain letter picks a title while
// no box is open, and an item once one is.
void MenuBar::hotLetter(const KeyEvent& key, Run& run) {
    if (char letter = altCodeLetter(key.keyCode)) {
        if (int m = menuByLetter(letter); m >= 0) openMenu(m, true);
        return;
    }
    char ch = static_cast<char>(std::toupper(key.charCode()));
    if (!ch || (key.shift & (shiftAlt | shiftCtrl))) return;
    if (!box_) {
        if (int m = menuByLetter(ch); m >= 0) openMenu(m, true);
        return;
    }
    // A box exists only for a valid title, so selected_ can be used as an index here.
    const auto& items = menus_[static_cast<size_t>(selected_)].items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const MenuItem& item = items[static_cast<size_t>(i)];
        // The first item with the letter ends the search, even if it is disabled.
        if (item.isSeparator() || hotKey(item.text) != ch) continue;
        if (itemEnabled(selected_, i)) {
            item_ = i;
            choose(i, run);
        }
        return;
    }
}

// Returns the chosen command, or 0 if the menus were left without one. With a press the mouse
// decides what opens, and index and open are not used.
std::uint16_t MenuBar::runMenu(int index, bool open, const Event* press) {
    Program* app = Program::application;
    ModalScope modal(this);
    Run run;
    if (press)
        trackMouse(*press, run);
    else
        openMenu(index, open);
    while (!run.done) {
        Event e;
        getEvent(e);
        // After the end of input getEvent returns empty events at once, so without this test the
        // loop would spin.
        if (app && app->inputEnded()) break;
        if (e.what == eventMouseDown) {
            if (menuAt(e.mouse.where) >= 0 || (box_ && box_->mouseInView(e.mouse.where)) ||
                mouseInView(e.mouse.where))
                trackMouse(e, run);
            else
                run.done = true;  // a click outside closes the menus
            continue;
        }
        if (e.what != eventKeyDown) continue;  // pastes and the rest are ignored here
        // moveByKey divides by the number of menus, so an empty bar must leave before it.
        if (menus_.empty()) break;
        if (!moveByKey(e.keyDown.keyCode, run)) hotLetter(e.keyDown, run);
    }
    closeBox();
    selected_ = -1;
    drawView();
    // The command waits in the queue, so it is handled after the menu's modal loop has ended.
    if (run.result) putEvent(Event::command(run.result));
    return run.result;
}

void MenuBar::handleEvent(Event& event) {
    View::handleEvent(event);
    switch (event.what) {
        case eventMouseDown:
            if (containsMouse(event)) {
                // clearEvent wipes the event, so the press is copied for the mouse tracking.
                Event press = event;
                clearEvent(event);
                runMenu(-1, false, &press);
            }
            break;
        case eventKeyDown: {
            std::uint16_t code = event.keyDown.keyCode;
            if (char letter = altCodeLetter(code)) {
                if (int m = menuByLetter(letter); m >= 0) {
                    clearEvent(event);
                    runMenu(m, true);
                    return;
                }
            }
            // One bit test spares most keys the walk over all items.
            if (code == keyNoKey || !shortcutKeys_.test(shortcutBit(code))) break;
            for (const SubMenu& m : menus_) {
                for (const MenuItem& it : m.items) {
                    // A disabled match does not end the search, so a later enabled item with the
                    // same key still acts. If there is none, the key is left uncleared for other
                    // views.
                    if (!it.isSeparator() && it.keyCode == code && commandEnabled(it.command)) {
                        clearEvent(event);
                        putEvent(Event::command(it.command));
                        return;
                    }
                }
            }
            break;
        }
        case eventCommand:
            if (event.message.command == cmdMenu) {
                clearEvent(event);
                // The first title is lit without opening its box.
                runMenu(0, false);
            }
            break;
        case eventBroadcast:
            if (event.message.command == cmdCommandSetChanged) refresh();
            break;
        default: break;
    }
}

}  // namespace platform
