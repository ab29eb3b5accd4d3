#pragma once
// The text "-" on the command line stands for: standard input, read to its end before the
// terminal is taken, so that the program writing it is never cut off.
#include <string>

namespace app {

struct InputText {
    // What was read, cut after one byte more than a text can hold: enough to tell that it is
    // too large without holding all of it.
    std::string bytes;
    int error = 0;  // errno of a read that failed; 0 when the input was read to its end
};

InputText readInputText(int fd);

}  // namespace app
