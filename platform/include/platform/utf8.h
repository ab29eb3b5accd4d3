#pragma once
// UTF-8 encoding of Unicode characters.
#include <string>

namespace platform {

void appendUtf8(std::string& out, char32_t cp);

}  // namespace platform
