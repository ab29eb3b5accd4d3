#pragma once
// Message texts with "%d" and "%s" arguments, taken in order.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/text_stepper.h"

namespace platform {

using FormatArg = std::variant<long, std::string>;
std::string formatText(std::string_view fmt, const std::vector<FormatArg>& args);

// A text from outside (a file name, an argument, an environment value) made safe to write to a
// terminal outside the program's own screen: control characters, C0, DEL and C1 alike, and bytes
// that are characters of their own (every byte from 0x80 up of a byte text, the stray ones of a
// UTF-8 text) are shown as escapes (`\e`, `\n`, `\x9b`), and a backslash as `\\`, so no byte of
// the text can act on the terminal and no escape can pass for another. Everything else stays as
// it is.
std::string escapeControls(std::string_view text, TextKind kind);

}  // namespace platform
