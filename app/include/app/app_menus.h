#pragma once
// lorapad's menu bar and status line, and the commands that need an editor (disabled at start).
#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "platform/view.h"

namespace app {

// The menu bar on the top row of the screen extent given.
platform::View* buildMenuBar(platform::Rect screenExtent);
// The status line on the bottom row of the screen extent given.
platform::View* buildStatusLine(platform::Rect screenExtent);

// Cut, Copy, Paste, Undo, Clear, Save, Save as, Find, Replace, Search again.
extern const std::array<std::uint16_t, 10> commandsDisabledAtStart;

}  // namespace app
