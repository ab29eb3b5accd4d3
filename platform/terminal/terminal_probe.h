#pragma once
// Whether the terminal description exists, asked without creating an ncurses screen (a failed
// newterm leaks its half-made screen).
namespace platform {

bool terminalTypeKnown(const char* name, int fd);

}  // namespace platform
