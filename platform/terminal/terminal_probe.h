#pragma once
// Whether a terminal description exists and can be drawn on, asked without creating an ncurses
// screen (a failed newterm leaks its half-made screen).
namespace platform {

enum class TerminalFit { usable, unknown, cannotDraw };

// `cannotDraw`: the description exists but has no cursor addressing (dumb, glass and
// hard-copy types), so a full-screen picture cannot be shown on it.
TerminalFit probeTerminalType(const char* name, int fd);

}  // namespace platform
