/*
 * Turns a seed into a long run of plausible input: each call of script() draws one action, passes
 * it to the headless backend and returns a short name for it. Nothing is read back except the
 * backend's size, which bounds the mouse positions. The generator is the only state that changes
 * between calls, so the same seed, calls and sizes repeat the same actions with the same standard
 * library.
 */
#pragma once
// A random user of the whole application, for tests that drive it a long way.
#include <random>
#include <string>

#include "platform/headless_backend.h"

namespace test_support {

// What a user does that redraws: typing (wide characters and marks too) and deleting, moving
// through the text and past its edges, windows opened, moved, zoomed, tiled and closed, menus
// and dialogs, the wheel, clicks and resizes.
class DrawingUser {
public:
    // `resizes`: the terminal may change its size too.
    explicit DrawingUser(unsigned seed, bool resizes = true) : rng_(seed), resizes_(resizes) {}

    // One action scripted; returns its name.
    std::string script(platform::HeadlessBackend& t) {
        static const char* const moves[] = {
            "Up",        "Down",     "Left",       "Right",       "PgUp",      "PgDn",
            "Home",      "End",      "Ctrl+PgUp",  "Ctrl+PgDn",   "Ctrl+Left", "Ctrl+Right",
            "Ctrl+Home", "Ctrl+End", "Shift+Down", "Shift+Right", "Ctrl+Y",    "Ctrl+Q Y"};
        // Spaces separate the keys of one entry. "F3 Esc" and its like close what they open, so
        // that later actions reach the text again; the Ctrl+F5 entries end with Enter.
        static const char* const commands[] = {"F5",
                                               "F6",
                                               "Shift+F6",
                                               "Alt+W T",
                                               "Alt+W C",
                                               "Alt+F N",
                                               "Alt+W L",
                                               "Alt+F3",
                                               "F10 Esc",
                                               "Alt+E Esc",
                                               "F3 Esc",
                                               "Alt+S F Esc",
                                               "Ctrl+F5 Right Right Down Enter",
                                               "Ctrl+F5 Shift+Left Shift+Up Enter",
                                               "Ctrl+Ins Shift+Ins",
                                               "Alt+Backspace"};
        static const char* const texts[] = {"a",         "word ",
                                            "xyz",       "\xe5\xba\x83",              // 広
                                            "e\xcc\x81", "\xef\xbd\xb6\xef\xbe\x80",  // é, ｶﾀ
                                            "tab\t",     "0123456789"};
        // The number of labels sets the weight out of 16: typing 4, moving 5, commands 2, and 1
        // each for deleting or Enter, the wheel, a click, a long line and the default.
        switch (pick(0, 15)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                std::string s;
                for (int k = pick(1, 3); k > 0; --k) s += texts[pick(0, std::size(texts) - 1)];
                t.typeUtf8(s);
                return "type " + s;
            }
            case 4:
            case 5:
            case 6:
            case 7:
            case 8: {
                const char* k = moves[pick(0, std::size(moves) - 1)];
                for (int n = pick(1, 4); n > 0; --n) t.keys(k);
                return k;
            }
            case 9: {
                // Backspace comes up 2 times in 3; the rest is split evenly, 1 in 6 each for Del
                // and Enter.
                const char* k = pick(0, 2) ? "Backspace" : pick(0, 1) ? "Del" : "Enter";
                t.keys(k);
                return k;
            }
            case 10:
            case 11: {
                const char* k = commands[pick(0, std::size(commands) - 1)];
                t.keys(k);
                return k;
            }
            case 12: {
                // Cells count from 0, so an 80x25 screen gives x 0 to 79 and y 0 to 24. Braces fix
                // the order of the draws, x before y.
                const platform::Point p{pick(0, t.size().x - 1), pick(0, t.size().y - 1)};
                t.wheel(p, pick(-3, 3));
                return "wheel";
            }
            case 13: {
                const platform::Point p{pick(0, t.size().x - 1), pick(0, t.size().y - 1)};
                t.click(p);
                return "click " + std::to_string(p.x) + "," + std::to_string(p.y);
            }
            case 14: {
                std::string s(static_cast<std::size_t>(pick(20, 90)), 'w');
                t.type(s);
                return "a long line";
            }
            default:
                // The draw comes before the test of resizes_, so it is used up either way: with
                // equal seeds, both settings give the same actions until the first resize. A
                // resize has a chance of 1 in 96 per call.
                if (pick(0, 5) == 0 && resizes_) {
                    const platform::Point s{pick(30, 120), pick(8, 40)};
                    t.resize(s);
                    return "resize";
                }
                // Also gets out of a dialog that an earlier action left open, such as the question
                // Alt+F3 asks about a changed text.
                t.keys("Esc");
                return "Esc";
        }
    }

private:
    // Both ends are included, and lo must not exceed hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::mt19937 rng_;
    bool resizes_;
};

}  // namespace test_support
