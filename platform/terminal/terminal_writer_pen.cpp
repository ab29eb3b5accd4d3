// The rendition: the pen of a PC attribute, and the SGR codes from one pen to another.
#include "terminal_writer_internal.h"
#include "terminal_writer_sequences.h"

namespace platform::writer {

namespace {

int ansiColor(int pc) { return swapRedBlue[pc & 7] + (pc & 8); }

// The SGR codes from one rendition to another, at most one of each kind.
struct Codes {
    int code[10];
    int n = 0;
    void add(int c) { code[n++] = c; }
};

Codes sgrCodes(const Pen& from, bool known, const Pen& to, int colors) {
    Codes codes;
    // Switching an attribute off: ECMA-48's reset codes where the terminal has colours (the
    // VT100 knows only the full reset).
    const bool offNeeded = (from.bold && !to.bold) || (from.dim && !to.dim) ||
                           (from.blink && !to.blink) || (from.reverse && !to.reverse) ||
                           (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
    Pen base = from;
    if (!known || (offNeeded && colors == 0)) {
        codes.add(0);
        base = Pen{};
    } else {
        if ((base.bold && !to.bold) || (base.dim && !to.dim)) {
            codes.add(22);
            base.bold = base.dim = false;
        }
        if (base.blink && !to.blink) codes.add(25), base.blink = false;
        if (base.reverse && !to.reverse) codes.add(27), base.reverse = false;
    }
    if (to.bold && !base.bold) codes.add(1);
    if (to.dim && !base.dim) codes.add(2);
    if (to.blink && !base.blink) codes.add(5);
    if (to.reverse && !base.reverse) codes.add(7);
    if (to.fg != base.fg) codes.add(to.fg < 0 ? 39 : to.fg < 8 ? 30 + to.fg : 90 + to.fg - 8);
    if (to.bg != base.bg) codes.add(to.bg < 0 ? 49 : 40 + to.bg);
    return codes;
}

}  // namespace

// CSI, the codes with ';' between them, 'm'; a lone reset is CSI m.
std::size_t sgrCost(const Pen& from, bool known, const Pen& to, int colors) {
    const Codes c = sgrCodes(from, known, to, colors);
    if (c.n == 0) return 0;
    if (c.n == 1 && c.code[0] == 0) return 3;
    std::size_t n = 2 + 1 + static_cast<std::size_t>(c.n - 1);
    for (int i = 0; i < c.n; ++i) n += c.code[i] >= 10 ? 2 : 1;
    return n;
}

void appendSgr(std::string& out, const Pen& from, bool known, const Pen& to, int colors) {
    const Codes c = sgrCodes(from, known, to, colors);
    if (c.n == 0) return;
    out += seq::csi;
    if (!(c.n == 1 && c.code[0] == 0)) {
        for (int i = 0; i < c.n; ++i) {
            if (i > 0) out += ';';
            if (c.code[i] >= 10) out += static_cast<char>('0' + c.code[i] / 10);
            out += static_cast<char>('0' + c.code[i] % 10);
        }
    }
    out += seq::sgrEnd;
}

Pen penOfAttr(std::uint8_t attr, int colors) {
    Pen p;
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    p.blink = (attr & 0x80) != 0;
    if (colors >= 16) {
        p.fg = static_cast<std::int8_t>(ansiColor(fg));
        p.bg = static_cast<std::int8_t>(ansiColor(bg));
    } else if (colors >= 8) {
        p.fg = static_cast<std::int8_t>(ansiColor(fg & 7));
        p.bg = static_cast<std::int8_t>(ansiColor(bg));
        p.bold = (fg & 8) != 0;
    } else {
        // Light grey backgrounds (menus, dialogs, the desktop, selections) show reversed;
        // bright foregrounds bold, dark grey dim.
        p.reverse = bg == 7;
        if (fg == 8)
            p.dim = true;
        else if (fg & 8)
            p.bold = true;
    }
    return p;
}

std::size_t Draw::penChangeCost(const Pen& from, bool known, const Pen& to) const {
    return sgrCost(from, known, to, caps.colors);
}

bool Draw::penFits(const Cell& c) const {
    if (!pic.penKnown) return false;
    const Pen p = penOf(c.attr);
    if (!isBlank(c)) return pic.pen == p;
    return pic.pen.bg == p.bg && pic.pen.reverse == p.reverse;
}

void Draw::setPen(const Pen& to) {
    appendSgr(out, pic.pen, pic.penKnown, to, caps.colors);
    pic.pen = to;
    pic.penKnown = true;
}

void Draw::penFor(const Cell& c) {
    if (penFits(c)) return;
    Pen to = penOf(c.attr);
    if (isBlank(c) && pic.penKnown) {  // keep the foreground: the next text may want it
        Pen keep = pic.pen;
        keep.bg = to.bg;
        keep.reverse = to.reverse;
        if (cheapest({penChangeCost(to), penChangeCost(keep)}) == 1) to = keep;
    }
    setPen(to);
}

}  // namespace platform::writer
