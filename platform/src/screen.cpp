#include "platform/screen.h"

#include <cctype>

namespace platform {

void ScreenBuffer::resize(Point size) {
    size_ = {std::max(size.x, 0), std::max(size.y, 0)};
    // A fresh vector, so a smaller screen gives back what a larger one took.
    cells_ = std::vector<Cell>(static_cast<size_t>(size_.x) * size_.y, Cell{});
}

void DrawBuffer::moveChar(int indent, std::uint8_t ch, std::uint8_t attr, int count) {
    for (int i = indent; i < indent + count && i < maxWidth; ++i) {
        if (i < 0) continue;
        if (ch) cells_[i].ch = ch;
        if (attr) cells_[i].attr = attr;
    }
}

void DrawBuffer::moveStr(int indent, std::string_view s, std::uint8_t attr) {
    for (size_t k = 0; k < s.size(); ++k) {
        int i = indent + static_cast<int>(k);
        if (i < 0) continue;
        if (i >= maxWidth) break;
        cells_[i].ch = static_cast<std::uint8_t>(s[k]);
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
        if (i >= 0) cells_[i] = {static_cast<std::uint8_t>(c), hot ? hotAttr : attr};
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
    if (indent >= 0 && indent < maxWidth) cells_[indent].ch = ch;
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
