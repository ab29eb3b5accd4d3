#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

namespace banner {

// A frame as it is kept in the repository: readable text plus a colour layer.
//
//   # comments, only before [text]
//   wait 100              the frame's wait in milliseconds
//   colour . 0F           a colour key: one character, one attribute in hex
//   [text]
//   rows of the picture in UTF-8, code page 437 glyphs (▀ ▄ █ ░ ...)
//   [colours]
//   one key per written cell of each row, as many rows as [text]
//
// A row writes exactly as many cells as its colour row has keys, from column 0; its
// text is padded with blanks to that width and may not reach past it.
struct Picture {
    int waitMilliseconds = 0;
    std::vector<std::vector<Cell>> rows;  // written cells of each row, from column 0
};

struct PictureParse {
    std::optional<Picture> picture;
    std::string error;  // "line N: what is wrong", when `picture` is empty
};

PictureParse parsePicture(std::string_view source);

// The crunched image that draws `picture`: one row code between rows, colour codes
// only where the attribute changes, runs where they are shorter.
std::vector<std::uint8_t> encodeCrunched(const Picture& picture);

// Writes `picture` into an 80-column screen as decoding its image must.
void paintPicture(const Picture& picture, std::span<Cell> screen);

}  // namespace banner
