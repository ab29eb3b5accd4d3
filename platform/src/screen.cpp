#include "platform/screen.h"

#include <cctype>

#include "platform/cp437.h"

namespace platform {

Cell byteCell(std::uint8_t byte, std::uint8_t attr) { return {cp437ToUnicode(byte), attr}; }

void ScreenBuffer::resize(Point size) {
    size_ = {std::max(size.x, 0), std::max(size.y, 0)};
    // A fresh vector, so a smaller screen gives back what a larger one took.
    cells_ = std::vector<Cell>(static_cast<size_t>(size_.x) * size_.y, Cell{});
}

void DrawBuffer::moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
    for (int i = indent; i < indent + count && i < maxWidth; ++i) {
        if (i < 0) continue;
        if (ch) cells_[i] = byteCell(ch, cells_[i].attr);
        if (attr) cells_[i].attr = attr;
    }
}

void DrawBuffer::moveStr(int indent, std::string_view s, std::uint8_t attr) {
    for (size_t k = 0; k < s.size(); ++k) {
        int i = indent + static_cast<int>(k);
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i] = byteCell(static_cast<std::uint8_t>(s[k]), cells_[i].attr);
        if (attr) cells_[i].attr = attr;
    }
}

void DrawBuffer::moveCStr(int indent, std::string_view s, std::uint8_t attr, std::uint8_t hotAttr) {
    bool hot = false;
    int i = indent;
    for (char c : s) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (i >= maxWidth) break;
        if (i >= 0) cells_[i] = byteCell(static_cast<std::uint8_t>(c), hot ? hotAttr : attr);
        ++i;
    }
}

void DrawBuffer::moveBuf(int indent, const Cell* src, int count) {
    for (int k = 0; k < count; ++k) {
        int i = indent + k;
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i] = src[k];
    }
}

void DrawBuffer::putChar(int indent, std::uint8_t ch) {
    if (indent >= 0 && indent < maxWidth) cells_[indent] = byteCell(ch, cells_[indent].attr);
}

void DrawBuffer::putUnicode(int indent, char32_t ch, int width) {
    if (indent < 0 || indent >= maxWidth) return;
    const std::uint8_t attr = cells_[indent].attr;
    if (width == 2 && indent + 1 < maxWidth) {
        cells_[indent] = {ch, attr};
        cells_[indent + 1] = {wideTail, cells_[indent + 1].attr};
    } else {
        cells_[indent] = {width == 2 ? U' ' : ch, attr};  // no room for its right half
    }
}

void DrawBuffer::putAttribute(int indent, std::uint8_t attr) {
    if (indent >= 0 && indent < maxWidth) cells_[indent].attr = attr;
}

int cstrLen(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (c != '~') ++n;
    return n;
}

char hotKey(std::string_view s) {
    auto p = s.find('~');
    if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(s[p + 1])));
}

}  // namespace platform
