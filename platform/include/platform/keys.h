#pragma once
// PC key codes (scan code in the high byte, character in the low byte) and the key names used
// by menus, tests and the input log: "Ctrl+K", "Shift+Right", "Alt+X", "F10", "a", "Enter".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum : std::uint16_t {
    keyNoKey = 0x0000,
    keyEsc = 0x011B,
    keyAltSpace = 0x0200,
    keyCtrlIns = 0x0400,
    keyShiftIns = 0x0500,
    keyCtrlDel = 0x0600,
    keyShiftDel = 0x0700,
    keyAltBack = 0x0800,
    keyBack = 0x0E08,
    keyTab = 0x0F09,
    keyShiftTab = 0x0F00,
    keyEnter = 0x1C0D,
    keyCtrlEnter = 0x1C0A,
    keySpace = 0x3920,
    keyF1 = 0x3B00,
    keyF2 = 0x3C00,
    keyF3 = 0x3D00,
    keyF4 = 0x3E00,
    keyF5 = 0x3F00,
    keyF6 = 0x4000,
    keyF7 = 0x4100,
    keyF8 = 0x4200,
    keyF9 = 0x4300,
    keyF10 = 0x4400,
    keyShiftF1 = 0x5400,
    keyShiftF6 = 0x5900,
    keyShiftF10 = 0x5D00,
    keyCtrlF1 = 0x5E00,
    keyCtrlF5 = 0x6200,
    keyCtrlF10 = 0x6700,
    keyAltF1 = 0x6800,
    keyAltF3 = 0x6A00,
    keyAltF10 = 0x7100,
    keyHome = 0x4700,
    keyUp = 0x4800,
    keyPgUp = 0x4900,
    keyLeft = 0x4B00,
    keyRight = 0x4D00,
    keyEnd = 0x4F00,
    keyDown = 0x5000,
    keyPgDn = 0x5100,
    keyIns = 0x5200,
    keyDel = 0x5300,
    keyCtrlLeft = 0x7300,
    keyCtrlRight = 0x7400,
    keyCtrlEnd = 0x7500,
    keyCtrlPgDn = 0x7600,
    keyCtrlHome = 0x7700,
    keyCtrlPgUp = 0x8400,
    keyAlt1 = 0x7800,  // Alt+1 .. Alt+9 are 0x7800 .. 0x8000
    keyAltX = 0x2D00,
};

// The key map code of Ctrl+letter (the control character alone, as key maps look it up).
constexpr std::uint16_t ctrl(char letter) { return static_cast<std::uint16_t>(letter - '@'); }

// The scan code of the US-layout key that types this printable ASCII character (letters,
// digits and punctuation, either case); 0 for other characters.
std::uint8_t scanCodeOf(char c);
// Alt+letter: the letter's scan code with character 0 (either case); Alt+1..Alt+9 0x7800..0x8000
// and Alt+0 0x8100; 0 for any other character.
std::uint16_t altCode(char c);
// The letter (upper case) or digit an Alt code stands for, 0 if the code is not one.
char altCodeLetter(std::uint16_t keyCode);
// The code of a character typed without modifiers: its scan code and the character for
// printable ASCII, the character alone (scan code 0) from 0x80 up, and for the control bytes
// the key that types them (0x0D Enter, 0x09 Tab, 0x1B Esc, 0x08 Backspace, 0x0B Ctrl+K 0x250B).
std::uint16_t charKeyCode(std::uint8_t ch);

struct KeyName {
    std::uint16_t keyCode = 0;
    std::uint8_t shift = 0;
    friend bool operator==(const KeyName&, const KeyName&) = default;
};

// A key by what it is, before a combination with modifiers becomes a code: a named key, or a
// character key (a code-page-437 byte; letters in either case) when `named` is none.
enum class NamedKey : std::uint8_t {
    none,
    esc,
    enter,
    tab,
    backspace,
    space,
    ins,
    del,
    home,
    end,
    pgUp,
    pgDn,
    up,
    down,
    left,
    right,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    // The numeric keypad in application mode (digits as printed on the keys).
    pad0,
    pad1,
    pad2,
    pad3,
    pad4,
    pad5,
    pad6,
    pad7,
    pad8,
    pad9,
    padDot,
    padMinus,
    padPlus,
};

struct KeyId {
    NamedKey named = NamedKey::none;
    std::uint8_t ch = 0;
    friend bool operator==(const KeyId&, const KeyId&) = default;
};

inline KeyId namedKey(NamedKey k) { return {k, 0}; }
inline KeyId charKey(std::uint8_t ch) { return {NamedKey::none, ch}; }
// F1 + n - 1 for n in 1..12.
NamedKey functionKey(int n);

// The code and shift state of a key pressed with `modifiers` (any Shift bit, shiftCtrl,
// shiftAlt). The code is the PC's code for that combination; where the PC has none, Shift goes
// into the shift state and the code for the remaining modifiers is used (Ctrl before Alt), and
// failing that the key's plain code. The shift state is always `modifiers`, with Shift reported
// as shiftLeft.
KeyName combineKey(KeyId key, std::uint8_t modifiers);

// Parses one key name ("Ctrl+Shift+Left", "Alt+F3", "Enter", "x", "Ctrl+K", "Pad7", a
// code-page-437 glyph in UTF-8 such as "é", or a raw code "0x1E61"). Modifier prefixes are
// Ctrl+, Alt+ and Shift+ in any order; names of keys and modifiers ignore letter case, single
// characters do not. The result is combineKey's, so "Ctrl+K" gives 0x250B with shiftCtrl.
std::optional<KeyName> parseKeyName(std::string_view name);
// The name of a key press, as parseKeyName reads it: the modifiers the code implies (Ctrl for
// 0x7300) and those in `shift`, in the order Ctrl, Alt, Shift, then the key. A code no key
// gives is written as "0x" and four hex digits.
std::string keyName(std::uint16_t keyCode, std::uint8_t shift);

}  // namespace platform
