#pragma once
// The terminal description, read through the system's terminfo library. Only this file's
// implementation includes term.h, whose capability macros (lines, columns, tab ...) would
// clash with ordinary names elsewhere.
#include <string>

#include "terminal_writer.h"

namespace platform {

enum class TerminalFit { usable, unknown, cannotDraw };

// Loads the description of `name` (null: $TERM) as the current one. `cannotDraw`: it exists
// but has no cursor addressing (dumb, glass and hard-copy types).
TerminalFit loadTerminalDescription(const char* name, int fd);
// Frees the current description.
void releaseTerminalDescription();

// A string capability of the current description without its padding ("$<5>"); empty when
// the description lacks it.
std::string terminfoString(const char* name);
// A capability whose two parameters are strings (Ms), expanded; empty when `cap` is.
std::string terminfoWithStrings(const std::string& cap, const std::string& p1,
                                const std::string& p2);
int terminfoNumber(const char* name);
bool terminfoFlag(const char* name);
// What the writer needs of the current description. `noColor`: monochrome whatever it has.
TerminalCaps terminalCaps(bool utf8, bool noColor);

}  // namespace platform
