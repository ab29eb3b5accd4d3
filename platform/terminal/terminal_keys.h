#pragma once
// The key strings of the current terminal description, for the input decoder.
#include "platform/input_decoder.h"

namespace platform {

// Adds every key string the description has for the keys lorapad knows (cursor and editing
// keys, F1-F12, Shift+Tab, Backspace, and the modified keys kUP3 ... kNXT8 of the xterm
// convention). Needs a current terminal description.
void loadDescriptionKeys(InputDecoder& decoder);

}  // namespace platform
