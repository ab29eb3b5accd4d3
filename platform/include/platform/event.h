#pragma once
// The event record every view receives, its kinds, and the keyboard's shift-state bits.
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace platform {

class View;

// Event kinds. A paste is routed like a key press (to the focused chain) and admitted by the
// key-press bit of an event mask.
enum : std::uint16_t {
    eventNothing = 0x0000,
    eventMouseDown = 0x0001,
    eventMouseUp = 0x0002,
    eventMouseMove = 0x0004,
    eventMouseAuto = 0x0008,
    eventKeyDown = 0x0010,
    eventPaste = 0x0020,
    eventCommand = 0x0100,
    eventBroadcast = 0x0200,

    eventMouse = 0x000F,
    eventKeyboard = eventKeyDown | eventPaste,
    eventMessage = 0xFF00,
    // Routed down the focused chain; the rest of eventMessage goes to every subview.
    eventFocused = eventKeyboard | eventCommand,
    eventPositional = eventMouse,
};

// Shift state, as the PC keyboard reports it: either Shift bit means Shift is held.
enum : std::uint8_t {
    shiftRight = 0x01,
    shiftLeft = 0x02,
    shiftAny = 0x03,
    shiftCtrl = 0x04,
    shiftAlt = 0x08,
};

enum : std::uint8_t { buttonLeft = 0x01, buttonRight = 0x02, buttonMiddle = 0x04 };

struct MouseEvent {
    std::uint8_t buttons = 0;
    bool doubleClick = false;
    Point where;  // screen coordinates
    std::uint8_t shift = 0;
};

struct KeyEvent {
    std::uint16_t keyCode = 0;  // scan code in the high byte, character in the low byte
    std::uint8_t shift = 0;
    // In a UTF-8 locale, the printable character typed; keyCode then holds its
    // code-page-437 byte, or 0 where it has none.
    char32_t unicode = 0;
    std::uint8_t charCode() const { return keyCode & 0xFF; }
    std::uint8_t scanCode() const { return keyCode >> 8; }
    // Whether the key carries a character to type. One whose character code is 0 is a command
    // key (Alt+Q is 0x1000, F1 0x3B00) even where the terminal sent a letter; so is Alt with a
    // character that has no PC code at all. Controls are the views' to judge.
    bool typesCharacter() const {
        if (charCode() != 0) return true;
        return keyCode == 0 && unicode != 0 && (shift & shiftAlt) == 0;
    }
};

struct MessageEvent {
    std::uint16_t command = 0;
    void* infoPtr = nullptr;
};

struct Event {
    std::uint16_t what = eventNothing;
    MouseEvent mouse;
    KeyEvent keyDown;
    MessageEvent message;
    std::string paste;  // a terminal paste's bytes as they came (UTF-8 in a UTF-8 locale)

    bool shiftHeld() const {
        std::uint8_t s = (what & eventMouse) ? mouse.shift : keyDown.shift;
        return (s & shiftAny) != 0;
    }
    static Event command(std::uint16_t cmd, void* info = nullptr) {
        Event e;
        e.what = eventCommand;
        e.message = {cmd, info};
        return e;
    }
    static Event broadcast(std::uint16_t cmd, void* info = nullptr) {
        Event e;
        e.what = eventBroadcast;
        e.message = {cmd, info};
        return e;
    }
    static Event key(std::uint16_t code, std::uint8_t shift = 0) {
        Event e;
        e.what = eventKeyDown;
        e.keyDown = {code, shift};
        return e;
    }
};

}  // namespace platform
