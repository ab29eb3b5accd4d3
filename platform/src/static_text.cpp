/*
 * Breaks text into rows that fit a width and paints them in a view, left-aligned or centred. The
 * wrapping is done afresh at each draw, so it follows the current size and text without any stored
 * rows to keep in step.
 */
#include "platform/static_text.h"

#include <utility>

#include "platform/text_width.h"

namespace platform {

// Each newline-separated line yields at least one row, so blank lines survive, an empty text gives
// one empty row and "a\n" gives two. A leading \x03 centres all rows of its line. A width of zero
// or less gives no rows.
std::vector<WrappedLine> wrapText(std::string_view text, int width) {
    std::vector<WrappedLine> rows;
    if (width <= 0) return rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool centred = !line.empty() && line.front() == '\x03';
        if (centred) line.remove_prefix(1);
        bool firstRow = true;
        while (firstRow || !line.empty()) {
            // Spaces at a break are dropped here, but those opening a line stay as its indent. If
            // only spaces were left, no further row is made.
            if (!firstRow)
                while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            if (!firstRow && line.empty()) break;
            firstRow = false;
            std::string_view row;
            const std::size_t fit = textFit(localeKind(), line, width);
            if (fit == line.size()) {
                row = line;
                line = {};
            } else {
                // Looks one byte past the fit so that a word ending exactly at the edge stays
                // whole: "hello world" at width 5 finds the space at 5 and gives "hello".
                std::size_t cut = line.substr(0, fit + 1).rfind(' ');
                if (cut == std::string_view::npos || cut == 0) {
                    // A word wider than the row; at least one character, or no progress.
                    const std::size_t take = fit > 0 ? fit : nextCharStart(localeKind(), line, 0);
                    row = line.substr(0, take);
                    line.remove_prefix(take);
                } else {
                    row = line.substr(0, cut);
                    line.remove_prefix(cut);
                    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
                }
            }
            rows.push_back({std::string(row), centred});
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return rows;
}

StaticText::StaticText(const Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {}

void StaticText::setText(std::string text) {
    text_ = std::move(text);
    drawView();
}

Palette StaticText::getPalette() const { return {"\x09", 1}; }

void StaticText::draw() {
    std::uint8_t color = getColor(1);
    std::vector<WrappedLine> rows = wrapText(text_, size.x);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b;
        // Blanking the full row first clears what a longer text left behind, also on rows below
        // the last one. Rows beyond the view's height are not drawn.
        b.moveChar(0, ' ', color, size.x);
        if (y < static_cast<int>(rows.size())) {
            const WrappedLine& r = rows[static_cast<std::size_t>(y)];
            int x = r.centred ? (size.x - textWidth(localeKind(), r.text)) / 2 : 0;
            b.moveText(localeKind(), x, r.text, color, size.x - x);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

}  // namespace platform
