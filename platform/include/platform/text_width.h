#pragma once
// Strings of either kind of text (text_stepper.h) measured and cut in whole characters: a
// character takes one cell, two where it is wide; its marks take none. Names, titles, messages
// and input lines are of the locale's kind (localeKind()).
#include <cstddef>
#include <string_view>

#include "platform/text_stepper.h"

namespace platform {

// Cells the text takes.
int textWidth(TextKind kind, std::string_view s);
// Bytes of the longest start of `s` that fits in `width` cells, in whole characters.
std::size_t textFit(TextKind kind, std::string_view s, int width);
// Where the longest end of `s` that fits in `width` cells starts, in whole characters.
std::size_t textFitEnd(TextKind kind, std::string_view s, int width);
// The start of `s` cut to `width` cells, in whole characters.
std::string_view cutText(TextKind kind, std::string_view s, int width);

// Character boundaries around a byte offset: the end of the character starting at `pos`, and
// the start of the one ending before it (`pos` itself at either end of the text).
std::size_t nextCharStart(TextKind kind, std::string_view s, std::size_t pos);
std::size_t prevCharStart(TextKind kind, std::string_view s, std::size_t pos);
// The first character boundary at or after `pos`.
std::size_t charBoundaryAfter(TextKind kind, std::string_view s, std::size_t pos);
// The longest start of `s` of at most `bytes` bytes that ends between two code points
// (stray bytes count as one each), for byte limits that must not cut a sequence.
std::size_t fitBytes(TextKind kind, std::string_view s, std::size_t bytes);

}  // namespace platform
