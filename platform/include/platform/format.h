#pragma once
// Message texts with "%d" and "%s" arguments, taken in order.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using FormatArg = std::variant<long, std::string>;
std::string formatText(std::string_view fmt, const std::vector<FormatArg>& args);

}  // namespace platform
