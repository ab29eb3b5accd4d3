/*
 * Replays a scripted session in place of a real terminal. The builder methods append items to one
 * queue, and wait() consumes it from the front, handing out input, running callbacks or moving a
 * fake clock that advances only through scripted steps. In the other direction, flush() copies the
 * screen into a private cell grid, which the text and attribute readers at the end turn into
 * strings. They therefore show the last flush, not later drawing.
 */
#include "platform/headless_backend.h"

#include <cstdio>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/utf8.h"

namespace platform {

HeadlessBackend::HeadlessBackend(Point size) : size_(size), cells_(size) {}

HeadlessBackend& HeadlessBackend::push(InputEvent e) {
    Item it;
    it.kind = Item::input;
    it.event = std::move(e);
    script_.push_back(std::move(it));
    return *this;
}

HeadlessBackend& HeadlessBackend::key(std::uint16_t keyCode, std::uint8_t shift) {
    InputEvent e;
    e.kind = InputEvent::key;
    e.keyCode = keyCode;
    e.shift = shift;
    return push(e);
}

// Splits on blanks and queues one key press per name, so runs of blanks add nothing. An unknown
// name throws, but the names before it are already in the script by then.
HeadlessBackend& HeadlessBackend::keys(std::string_view names) {
    size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && names[i] == ' ') ++i;
        size_t j = i;
        // A lone blank cannot be named by splitting on blanks; "Space" names it.
        while (j < names.size() && names[j] != ' ') ++j;
        if (j > i) {
            std::string_view name = names.substr(i, j - i);
            auto k = parseKeyName(name);
            if (!k) throw std::invalid_argument("unknown key name: " + std::string(name));
            key(k->keyCode, k->shift);
        }
        i = j;
    }
    return *this;
}

HeadlessBackend& HeadlessBackend::together(std::string_view names) {
    std::size_t first = script_.size();
    keys(names);
    // Starts at the second new item: the batch's first key must begin a fresh delivery, and the
    // flagged ones follow it. Three names thus reach the caller from a single wait() as three
    // events.
    for (std::size_t i = first + 1; i < script_.size(); ++i) script_[i].withPrevious = true;
    return *this;
}

HeadlessBackend& HeadlessBackend::type(std::string_view text) {
    // The unsigned loop variable keeps bytes from 0x80 up from turning negative. The bytes go in
    // undecoded and leave unicode at 0, unlike typeUtf8().
    for (unsigned char c : text) key(charKeyCode(c));
    return *this;
}

HeadlessBackend& HeadlessBackend::typeUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text.substr(i));
        if (c.length == 0) throw std::invalid_argument("typeUtf8: not UTF-8");
        InputEvent e;
        e.kind = InputEvent::key;
        e.unicode = c.cp;
        // ASCII bypasses the table because unicodeToCp437() rejects control characters, so a tab
        // would lose its code. U+00E9 becomes byte 0x82; a character without a byte keeps keyCode
        // 0 and travels in unicode alone.
        if (auto b = c.cp < 0x80 ? std::optional<std::uint8_t>(c.cp) : unicodeToCp437(c.cp))
            e.keyCode = charKeyCode(*b);
        push(e);
        i += static_cast<size_t>(c.length);
    }
    return *this;
}

HeadlessBackend& HeadlessBackend::mouse(InputEvent::Kind kind, Point where, std::uint8_t buttons,
                                        std::uint8_t shift) {
    InputEvent e;
    e.kind = kind;
    e.where = where;
    e.buttons = buttons;
    e.shift = shift;
    return push(e);
}

HeadlessBackend& HeadlessBackend::mouseDown(Point where, std::uint8_t buttons, std::uint8_t shift) {
    return mouse(InputEvent::mouseDown, where, buttons, shift);
}

HeadlessBackend& HeadlessBackend::mouseUp(Point where, std::uint8_t buttons) {
    return mouse(InputEvent::mouseUp, where, buttons, 0);
}

HeadlessBackend& HeadlessBackend::mouseMove(Point where, std::uint8_t buttons) {
    return mouse(InputEvent::mouseMove, where, buttons, 0);
}

HeadlessBackend& HeadlessBackend::click(Point where, std::uint8_t shift) {
    // Press and release are separate items, so they arrive from two wait() calls. Only the press
    // carries the shift state.
    mouseDown(where, 1, shift);
    return mouseUp(where);
}

HeadlessBackend& HeadlessBackend::wheel(Point where, int notches) {
    InputEvent e;
    e.kind = InputEvent::wheel;
    e.where = where;
    e.number = notches;
    return push(e);
}

HeadlessBackend& HeadlessBackend::paste(std::string_view bytes) {
    InputEvent e;
    e.kind = InputEvent::paste;
    e.text = std::string(bytes);
    return push(e);
}

HeadlessBackend& HeadlessBackend::resize(Point newSize) {
    Item it;
    it.kind = Item::call;
    // The size changes when the script reaches this point, not while it is being built, and just
    // before the resize event is delivered, so a handler asking for the size gets the new one.
    it.f = [this, newSize] { size_ = newSize; };
    script_.push_back(std::move(it));
    InputEvent e;
    e.kind = InputEvent::resize;
    return push(e);
}

HeadlessBackend& HeadlessBackend::signal(int number) {
    InputEvent e;
    e.kind = InputEvent::signal;
    e.number = number;
    return push(e);
}

HeadlessBackend& HeadlessBackend::advance(int ms) {
    Item it;
    it.kind = Item::advance;
    it.ms = ms;
    script_.push_back(std::move(it));
    return *this;
}

HeadlessBackend& HeadlessBackend::then(std::function<void()> f) {
    Item it;
    it.kind = Item::call;
    it.f = std::move(f);
    script_.push_back(std::move(it));
    return *this;
}

void HeadlessBackend::flush(const ScreenBuffer& screen, const CursorState& cursor) {
    ++flushes_;
    clipboardFlushed_ = clipboard_.size();
    lastWritten_ = screen.written();
    // Counts the cells this flush alters; flushing the same screen twice leaves 0 after the
    // second.
    lastChanged_ = 0;
    if (cells_.size() != screen.size()) cells_.resize(screen.size());
    Point s = screen.size();
    for (int y = 0; y < s.y; ++y)
        for (int x = 0; x < s.x; ++x)
            if (!(cells_.at(x, y) == screen.at(x, y))) {
                cells_.at(x, y) = screen.at(x, y);
                ++lastChanged_;
            }
    cursor_ = cursor;
}

WaitResult HeadlessBackend::wait(int timeoutMs, std::vector<InputEvent>& out) {
    lastTimeout_ = timeoutMs;
    for (;;) {
        if (script_.empty()) return WaitResult::end;
        Item& it = script_.front();
        switch (it.kind) {
            case Item::input:
                // Takes the front item, then each directly following one flagged withPrevious, so
                // a batch lands in one call. Input costs no time on the clock.
                do {
                    out.push_back(std::move(script_.front().event));
                    script_.pop_front();
                } while (!script_.empty() && script_.front().withPrevious);
                return WaitResult::input;
            case Item::call: {
                // The callback is moved out and its item removed before it runs, because it may
                // itself append to the script. Afterwards the loop goes on to the next item
                // without returning.
                auto f = std::move(it.f);
                script_.pop_front();
                if (f) f();
                break;
            }
            case Item::advance:
                // With a timeout of 30 and a step of 100, the clock gains 30, the item keeps 70
                // for later calls, and the result is a timeout. A step that fits is used up whole;
                // a negative timeout then carries on to the next item.
                if (timeoutMs >= 0 && timeoutMs < it.ms) {
                    // A timer runs out before this step of the clock is over.
                    now_ += static_cast<std::uint64_t>(timeoutMs);
                    it.ms -= timeoutMs;
                    return WaitResult::timeout;
                }
                now_ += static_cast<std::uint64_t>(it.ms);
                script_.pop_front();
                if (timeoutMs >= 0) return WaitResult::timeout;
                break;
        }
    }
}

namespace {

void appendCell(std::string& s, const Cell& c) {
    // The cell before a wide tail already supplied the character, so a row's text can hold fewer
    // characters than it has columns.
    if (c.ch == wideTail) return;
    appendUtf8(s, c.ch);
    for (char32_t m : c.marks())
        if (m) appendUtf8(s, m);
}

}  // namespace

std::uint8_t HeadlessBackend::byteAt(int x, int y) const {
    return glyphByte(cells_.at(x, y).ch).value_or('?');
}

std::string HeadlessBackend::rowText(int y) const {
    std::string s;
    for (int x = 0; x < cells_.size().x; ++x) appendCell(s, cells_.at(x, y));
    return s;
}

std::string HeadlessBackend::rowAttrs(int y) const {
    std::string s;
    char buf[4];
    for (int x = 0; x < cells_.size().x; ++x) {
        std::snprintf(buf, sizeof buf, "%02X", cells_.at(x, y).attr);
        s += buf;
    }
    return s;
}

std::string HeadlessBackend::screenText() const { return screenText(Rect({0, 0}, cells_.size())); }

std::string HeadlessBackend::screenText(const Rect& r) const {
    std::string s;
    for (int y = r.a.y; y < r.b.y && y < cells_.size().y; ++y) {
        if (y > r.a.y) s += '\n';
        for (int x = r.a.x; x < r.b.x && x < cells_.size().x; ++x) appendCell(s, cells_.at(x, y));
        // The bar marks where each row ends, keeping trailing blanks visible in comparisons. Two
        // rows "a " and "b " give "a |", a newline, then "b |".
        s += '|';
    }
    return s;
}

}  // namespace platform
