// The frame as drawn: border styles and colours, the title fitted, the number and the icons.
#include <gtest/gtest.h>

#include <string>

#include "../support/utf8_locale.h"
#include "platform/desktop.h"
#include "platform/frame.h"
#include "platform/headless_backend.h"
#include "platform/program.h"
#include "platform/window.h"

using test_support::Utf8LocaleGuard;

using namespace platform;

namespace {

class Titled : public Window {
public:
    using Window::Window;
    std::string getTitle(int) override { return title; }
};

struct Shown {
    HeadlessBackend term{{30, 8}};
    Program app{term};
    Window* w = nullptr;
    Shown(std::string title, int number, int width = 24) {
        w = new Titled({1, 0, 1 + width, 6}, std::move(title), number);
        app.desktop->insert(w);
        app.flushScreen();
    }
    std::string rows() { return term.screenText(Rect(1, 1, 1 + w->size.x, 7)); }
};

TEST(FrameDrawing, ActiveWindowGrid) {
    Shown s("Untitled", 3);
    EXPECT_EQ(s.rows(),
              "╔═[■]═ Untitled ═3═[↑]═╗|\n"
              "║                      ║|\n"
              "║                      ║|\n"
              "║                      ║|\n"
              "║                      ║|\n"
              "╚═════════════════════─┘|");
    // Frame 0x1F, icons and the resize corner in 0x1A, the interior in the passive colour.
    std::string top = s.term.rowAttrs(1);
    EXPECT_EQ(top.substr(2, 6), "1F1F1F");
    EXPECT_EQ(top.substr(8, 2), "1A");  // the close icon's glyph
    EXPECT_EQ(s.term.rowAttrs(2).substr(4, 2), "17");
    EXPECT_EQ(s.term.rowAttrs(6).substr(46, 4), "1A1A");
}

TEST(FrameDrawing, PassiveWindowHasSingleLinesAndNoIcons) {
    Shown s("Untitled", 3);
    auto* other = new Window({0, 0, 2, 2}, "", 0);
    other->hide();
    s.app.desktop->insert(other);
    s.w->setState(stateSelected, false);
    s.app.flushScreen();
    EXPECT_EQ(s.rows(),
              "┌───── Untitled ─3─────┐|\n"
              "│                      │|\n"
              "│                      │|\n"
              "│                      │|\n"
              "│                      │|\n"
              "└──────────────────────┘|");
    EXPECT_EQ(s.term.rowAttrs(1).substr(2, 6), "171717");
}

TEST(FrameDrawing, LongTitlesKeepTheirEndAndNeverCoverNumberOrIcons) {
    struct Case {
        const char* title;
        int number;
        int width;
        const char* top;
    };
    const Case cases[] = {
        {"/home/user/notes/file.txt", 3, 24, "╔═[■]═ ..le.txt ═3═[↑]═╗|"},
        {"/home/user/notes/file.txt", 0, 24, "╔═[■]═ ..file.txt ═[↑]═╗|"},
        {"/home/user/notes/file.txt", 12, 24, "╔═[■]═ ..e.txt ═12═[↑]═╗|"},
        {"abc", 0, 20, "╔═[■]══ abc ═══[↑]═╗|"},
        {"abcdefgh", 0, 20, "╔═[■]═ ..efgh ═[↑]═╗|"},
        // At the minimum width no title fits between the icons.
        {"abc", 0, 16, "╔═[■]══════[↑]═╗|"},
    };
    for (const Case& c : cases) {
        Shown s(c.title, c.number, c.width);
        EXPECT_EQ(s.term.screenText(Rect(1, 1, 1 + c.width, 2)), c.top) << c.title;
    }
}

TEST(FrameDrawing, FitTitle) {
    EXPECT_EQ(Frame::fitTitle("notes.txt", 20), "notes.txt");
    EXPECT_EQ(Frame::fitTitle("notes.txt", 9), "notes.txt");
    EXPECT_EQ(Frame::fitTitle("notes.txt", 8), "..es.txt");
    EXPECT_EQ(Frame::fitTitle("notes.txt", 3), "..t");
    EXPECT_EQ(Frame::fitTitle("notes.txt", 2), "");
}

TEST(FrameDrawing, ZoomedIconAndNoIconsWithoutTheAbilities) {
    Shown s("t", 0);
    s.w->zoom();
    s.app.flushScreen();
    EXPECT_EQ(s.term.byteAt(s.w->makeGlobal({s.w->size.x - 4, 0}).x, 1), 0x12);
    s.w->zoom();
    s.w->flags = windowMove;
    s.w->frame->drawView();
    s.app.flushScreen();
    EXPECT_EQ(s.rows().substr(0, s.rows().find('|')), "╔═════════ t ══════════╗");
    EXPECT_EQ(s.term.screenText(Rect(1, 6, 25, 7)), "╚══════════════════════╝|");
}

TEST(FrameDrawing, UnicodeTitlesAreShortenedAtTheLeftInWholeCharacters) {
    Utf8LocaleGuard utf8;
    struct Fit {
        std::string title;
        int width;
        std::string shown;
    };
    const Fit fits[] = {
        {"中文中文", 8, "中文中文"},
        {"中文中文", 7, "..中文"},
        {"中文中文", 6, "..中文"},
        {"中文中文", 5, "..文"},
        {"中文中文", 3, ""},  // ".." and not one character
        {"/tmp/café.txt", 9, "..afé.txt"},
        {"/tmp/e\xCC\x81x", 4, "..e\xCC\x81x"},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(Frame::fitTitle(f.title, f.width), f.shown) << f.title << " " << f.width;

    struct Case {
        int width;
        const char* top;
    };
    const Case cases[] = {
        {24, "╔═[■]═ ..笔记.txt ═[↑]═╗|"},
        {23, "╔═[■]═ ..记.txt ══[↑]═╗|"},  // 笔 would be cut: the title takes a cell less
    };
    for (const Case& c : cases) {
        Shown s("/home/用户/笔记.txt", 0, c.width);
        EXPECT_EQ(s.term.screenText(Rect(1, 1, 1 + c.width, 2)), c.top) << c.width;
    }
}

}  // namespace
