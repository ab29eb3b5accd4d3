#pragma once

#include <span>
#include <string>

#include "screen.h"

namespace banner::testing {

// The characters of `count` cells of a row from `column`, as code page 437 bytes.
std::string rowText(std::span<const Cell> screen, int row, int column = 0,
                    int count = screenColumns);

// The whole screen as UTF-8 text with a '|' at each row's end, for failure messages.
std::string describeScreen(std::span<const Cell> screen);

}  // namespace banner::testing
