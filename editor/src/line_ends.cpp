/*
 * Converts between line end styles: it detects text with bare LF ends, widens LF to CR LF within a
 * buffer, and brings mixed outside text to CR LF.
 */
#include "editor/line_ends.h"

#include <algorithm>

namespace editor {

using platform::asciiCr;
using platform::asciiLf;

bool hasUnixLineEnds(const std::uint8_t* text, std::size_t length) {
    const std::uint8_t* end = text + length;
    // A single CR anywhere makes the answer false, as does text with no line end at all.
    return std::find(text, end, asciiCr) == end && std::find(text, end, asciiLf) != end;
}

// The result ends at `end`, so the space before it must hold length plus one byte for each LF:
// "a\nb" takes 4 bytes.
void widenLineEnds(const std::uint8_t* text, std::size_t length, std::uint8_t* end) {
    // From the back, the writes never overtake the reads when the text lies at the front.
    std::uint8_t* to = end;
    for (const std::uint8_t* p = text + length; p > text;) {
        const std::uint8_t c = *--p;
        *--to = c;
        if (c == asciiLf) *--to = asciiCr;
    }
}

std::string editorLineEnds(std::string_view outside) {
    std::string text;
    text.reserve(outside.size() + outside.size() / 8);
    for (std::size_t i = 0; i < outside.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(outside[i]);
        if (c == asciiCr || c == asciiLf) {
            text += "\r\n";
            // CR LF is taken as one line end, while LF CR counts as two.
            if (c == asciiCr && i + 1 < outside.size() &&
                static_cast<std::uint8_t>(outside[i + 1]) == asciiLf)
                ++i;
        } else {
            text += outside[i];
        }
    }
    return text;
}

}  // namespace editor
