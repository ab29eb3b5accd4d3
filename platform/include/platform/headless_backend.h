#pragma once
// The in-memory backend: a script of input (keys, mouse, pastes, resizes, signals, clock steps
// and callbacks) in, every cell, the cursor and per-flush cell counts out.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Point size = {80, 25});

    // Script. Keys are named as parseKeyName reads them, separated by blanks: "Ctrl+K B".
    HeadlessBackend& key(std::uint16_t keyCode, std::uint8_t shift = 0);
    HeadlessBackend& keys(std::string_view names);
    // Keys that arrive in one read of the terminal, as typing fast or a slow link delivers them.
    HeadlessBackend& together(std::string_view names);
    HeadlessBackend& type(std::string_view text);  // printable code-page-437 characters
    // Characters typed in a UTF-8 locale: each carries its code point, and its code-page-437
    // byte where it has one, as the terminal's decoder gives them.
    HeadlessBackend& typeUtf8(std::string_view text);
    // Any input event as it stands, such as one the terminal's decoder made of some bytes.
    HeadlessBackend& push(InputEvent e);
    HeadlessBackend& mouseDown(Point where, std::uint8_t buttons = 1, std::uint8_t shift = 0);
    HeadlessBackend& mouseUp(Point where, std::uint8_t buttons = 1);
    HeadlessBackend& mouseMove(Point where, std::uint8_t buttons = 1);
    HeadlessBackend& click(Point where, std::uint8_t shift = 0);  // down and up
    HeadlessBackend& wheel(Point where, int notches);
    HeadlessBackend& paste(std::string_view bytes);
    HeadlessBackend& resize(Point newSize);
    HeadlessBackend& signal(int number);
    HeadlessBackend& advance(int ms);                // the clock moves on while the program waits
    HeadlessBackend& then(std::function<void()> f);  // runs when the program next waits
    bool scriptDone() const { return script_.empty(); }

    // Reading back.
    const Cell& cell(int x, int y) const { return cells_.at(x, y); }
    // The code-page-437 byte whose glyph a cell shows ('?' for any other character).
    std::uint8_t byteAt(int x, int y) const;
    std::string rowText(int y) const;   // glyphs as UTF-8
    std::string rowAttrs(int y) const;  // attributes as two hex digits per cell
    // Every row as text, each ending in '|', joined by newlines.
    std::string screenText() const;
    std::string screenText(const Rect& r) const;
    const CursorState& cursorState() const { return cursor_; }
    std::size_t lastFlushWritten() const { return lastWritten_; }  // cells views wrote
    std::size_t lastFlushChanged() const { return lastChanged_; }  // cells that differed
    std::size_t flushCount() const { return flushes_; }
    int lastWaitTimeout() const { return lastTimeout_; }  // the last wait's limit; -1 none
    // The texts handed to the terminal's clipboard, in order, and how many have gone out with
    // a flush.
    const std::vector<std::string>& clipboardTexts() const { return clipboard_; }
    std::size_t clipboardTextsFlushed() const { return clipboardFlushed_; }
    bool suspended() const { return suspended_; }
    int suspendCount() const { return suspendCount_; }
    bool isShutDown() const { return shutDown_; }

    // Backend.
    Point size() const override { return size_; }
    void flush(const ScreenBuffer& screen, const CursorState& cursor) override;
    void setClipboard(std::string text) override { clipboard_.push_back(std::move(text)); }
    WaitResult wait(int timeoutMs, std::vector<InputEvent>& out) override;
    std::uint64_t nowMs() override { return now_; }
    void suspend() override {
        suspended_ = true;
        ++suspendCount_;
    }
    void resume() override { suspended_ = false; }
    void shutdown() override { shutDown_ = true; }

private:
    HeadlessBackend& mouse(InputEvent::Kind kind, Point where, std::uint8_t buttons,
                           std::uint8_t shift);
    struct Item {
        enum Kind { input, advance, call } kind = input;
        InputEvent event;
        bool withPrevious = false;  // handed over in the same wait as the item before
        int ms = 0;
        std::function<void()> f;
    };

    Point size_;
    ScreenBuffer cells_;
    CursorState cursor_;
    std::deque<Item> script_;
    std::uint64_t now_ = 1000000;
    std::size_t lastWritten_ = 0;
    std::size_t lastChanged_ = 0;
    std::size_t flushes_ = 0;
    int lastTimeout_ = -1;
    std::vector<std::string> clipboard_;
    std::size_t clipboardFlushed_ = 0;
    bool suspended_ = false;
    int suspendCount_ = 0;
    bool shutDown_ = false;
};

}  // namespace platform
