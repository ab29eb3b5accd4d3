#pragma once
// The menu bar and its pull-down menu boxes. A bar holds submenus built from item lists; it
// opens on cmdMenu (F10 through the status line), on Alt plus a menu's hot letter and on a
// mouse press, and then runs its own modal loop until a command is chosen (and queued with
// putEvent) or the user leaves. With the menus closed the bar, a pre-process view, turns the
// key code of every item whose command is enabled into that command; keys of disabled
// commands go on to the focused view.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/view.h"

namespace platform {

struct MenuItem {
    std::string text;     // with a ~hot~ letter; empty for a separator line
    std::string keyText;  // shown right-aligned ("F3"); may be empty even with a key code
    std::uint16_t keyCode = 0;
    std::uint16_t command = 0;
    std::uint16_t helpCtx = 0;
    bool isSeparator() const { return text.empty(); }
};

inline MenuItem menuItem(std::string text, std::uint16_t command, std::uint16_t keyCode = 0,
                         std::string keyText = {}, std::uint16_t helpCtx = 0) {
    return {std::move(text), std::move(keyText), keyCode, command, helpCtx};
}
inline MenuItem menuSeparator() { return {}; }

struct SubMenu {
    std::string text;  // the title on the bar, with a ~hot~ letter
    std::uint16_t helpCtx = 0;
    std::vector<MenuItem> items;
};

class MenuBox;

class MenuBar : public View {
public:
    // bounds: one row, usually the screen's top row.
    MenuBar(const Rect& bounds, std::vector<SubMenu> menus);
    ~MenuBar() override;

    void draw() override;
    Palette getPalette() const override;
    void handleEvent(Event& event) override;
    // While a title is highlighted and no item below it is; the cursor is at the title's name.
    bool holdsFocus() const override;

    // Runs the menus: menu `index` highlighted (and its box open when `open`). A mouse press
    // given in `press` is tracked first. Returns the command chosen (queued too), 0 for none.
    std::uint16_t runMenu(int index, bool open, const Event* press = nullptr);

    const std::vector<SubMenu>& menus() const { return menus_; }
    // Columns of menu i's title on the bar: [titleStart, titleEnd).
    int titleStart(int i) const;
    int titleEnd(int i) const;
    // While the menus run: the highlighted menu (-1: none), its open box (or nullptr) and the
    // highlighted item in it (-1: none).
    int selectedMenu() const { return selected_; }
    const MenuBox* openBox() const { return box_; }
    int selectedItem() const { return item_; }

private:
    friend class MenuBox;
    int menuAt(Point screen) const;
    int menuByLetter(char letter) const;
    bool itemEnabled(int menu, int item) const;
    int nextItem(int from, int dir) const;  // next enabled item, wrapping; -1 if none
    void openMenu(int index, bool withBox);
    void closeBox();
    void refresh();
    // The steps of runMenu.
    struct Run;
    void choose(int item, Run& run) const;
    void followMouse(Point screen);
    void trackMouse(Event press, Run& run);
    bool moveByKey(std::uint16_t keyCode, Run& run);  // false: not a key that moves
    void hotLetter(const KeyEvent& key, Run& run);

    std::vector<SubMenu> menus_;
    // A filter on the items' shortcut keys, one bit per folded key code: a key whose bit is clear
    // is no item's shortcut, and most keys typed need not be looked for in every menu.
    std::bitset<256> shortcutKeys_;
    int selected_ = -1;
    int item_ = -1;
    MenuBox* box_ = nullptr;
};

// The box of one open submenu; a child of the application while it shows.
class MenuBox : public View {
public:
    MenuBox(const Rect& bounds, MenuBar& bar, int menu);
    void draw() override;
    Palette getPalette() const override;
    // While one of its items is highlighted; the cursor is at the item's name.
    bool holdsFocus() const override;
    // The item at a screen point, -1 for none (the border or a separator counts as none).
    int itemAt(Point screen) const;
    // The box a submenu would take below a bar title at column x, kept on a screen of `screen`.
    static Rect boundsFor(const SubMenu& menu, int x, int y, Point screen);

private:
    MenuBar& bar_;
    int menu_;
};

}  // namespace platform
