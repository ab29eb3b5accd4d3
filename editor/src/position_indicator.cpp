/*
 * Draws the line and column of the cursor on the window's bottom border, with a mark when the text
 * is modified. The owner pushes new values through setValue, which redraws only on a change; a
 * change of the dragging state also redraws, since both the border glyph and the colour depend on
 * it.
 */
#include "editor/position_indicator.h"

#include <charconv>
#include <string_view>

#include "platform/screen.h"

namespace editor {

namespace {

// Window entries 2 (frame active) and 3 (frame while dragging).
constexpr char indicatorPalette[] = "\x02\x03";
constexpr std::uint8_t doubleLine = 0xCD;
constexpr std::uint8_t singleLine = 0xC4;
constexpr std::uint8_t sunGlyph = 0x0F;
constexpr int colonCell = 7;

}  // namespace

PositionIndicator::PositionIndicator(const platform::Rect& bounds) : platform::View(bounds) {
    growMode = platform::growLoY | platform::growHiY;
}

void PositionIndicator::draw() {
    const bool dragging = getState(platform::stateDragging);
    // These are positions in the palette below, which leads on to window entries 2 and 3.
    const std::uint8_t colour = getColor(dragging ? 2 : 1);
    platform::DrawBuffer b;
    b.moveChar(0, dragging ? singleLine : doubleLine, colour, size.x);
    if (modified) b.putChar(0, sunGlyph);
    // " line:column ", the colon in its cell whatever the numbers' lengths.
    char text[24] = " ";
    // Positions are stored from zero and shown from one.
    char* end = std::to_chars(text + 1, text + 12, long{location.y} + 1).ptr;
    const int colon = static_cast<int>(end - text);
    *end++ = ':';
    end = std::to_chars(end, text + 23, long{location.x} + 1).ptr;
    *end++ = ' ';
    b.moveStr(colonCell - colon, std::string_view(text, static_cast<std::size_t>(end - text)),
              colour);
    writeLine(0, 0, size.x, 1, b);
}

platform::Palette PositionIndicator::getPalette() const { return {indicatorPalette, 2}; }

void PositionIndicator::setState(std::uint16_t bit, bool enable) {
    platform::View::setState(bit, enable);
    if (bit == platform::stateDragging) drawView();
}

void PositionIndicator::setValue(TextPoint newLocation, bool newModified) {
    if (newLocation == location && newModified == modified) return;
    location = newLocation;
    modified = newModified;
    drawView();
}

}  // namespace editor
