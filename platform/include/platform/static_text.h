#pragma once
// Static text in a dialog, wrapped at word boundaries. Lines end at '\n'; a line that starts
// with '\x03' is centred, with every row it wraps into. The text follows the locale
// (text_width.h): it holds file names.
#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"

namespace platform {

struct WrappedLine {
    std::string text;
    bool centred = false;
};

// Wraps at blanks to rows of at most `width` cells; a word longer than the width is broken at
// the width, between characters. Blanks where a row breaks are dropped. An empty line gives an
// empty row.
std::vector<WrappedLine> wrapText(std::string_view text, int width);

class StaticText : public View {
public:
    StaticText(const Rect& bounds, std::string text);

    void draw() override;
    Palette getPalette() const override;  // 1 text

    const std::string& text() const { return text_; }
    void setText(std::string text);

private:
    std::string text_;
};

}  // namespace platform
