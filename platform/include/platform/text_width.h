#pragma once
// Texts that follow the locale (file names, titles, messages, what is typed into input lines).
// In a UTF-8 locale a well-formed sequence is one character: in one cell, two where it is wide,
// none where it is a combining mark or another zero-width character, which goes with the
// character before it; a code point that may not be shown becomes U+FFFD; bytes below 0x80 and
// bytes that start no well-formed sequence show their code-page-437 glyphs. In any other locale
// every byte is a character of one cell, as the designed texts are.
//
// A *character* below is a whole cluster: one such glyph with the zero-width ones after it.
// A zero-width glyph with nothing before it in the text is shown on a blank cell of its own.
#include <cstddef>
#include <string_view>

namespace platform {

// The glyph that starts `s` (not empty): what a cell shows, the bytes it takes, its cells.
struct TextGlyph {
    char32_t ch = U' ';
    int length = 1;
    int width = 1;
};
TextGlyph textGlyph(std::string_view s);

// The character at byte `pos` (< s.size()): its bytes and its cells.
struct TextChar {
    std::size_t length = 1;
    int width = 1;
};
TextChar textCharAt(std::string_view s, std::size_t pos);

// Cells the text takes.
int textWidth(std::string_view s);
// Bytes of the longest start of `s` that fits in `width` cells, in whole characters.
std::size_t textFit(std::string_view s, int width);
// Where the longest end of `s` that fits in `width` cells starts, in whole characters.
std::size_t textFitEnd(std::string_view s, int width);
// The start of `s` cut to `width` cells, in whole characters.
std::string_view cutText(std::string_view s, int width);

// Character boundaries around a byte offset: the end of the character starting at `pos`, and
// the start of the one ending before it (`pos` itself at either end of the text).
std::size_t nextCharStart(std::string_view s, std::size_t pos);
std::size_t prevCharStart(std::string_view s, std::size_t pos);
// The first character boundary at or after `pos`.
std::size_t charBoundaryAfter(std::string_view s, std::size_t pos);
// The longest start of `s` of at most `bytes` bytes that ends between two code points
// (stray bytes count as one each), for byte limits that must not cut a sequence.
std::size_t fitBytes(std::string_view s, std::size_t bytes);

}  // namespace platform
