/*
 * Collects the text behind a descriptor in blocks until the input ends or a read fails, going on
 * after an interrupted read.
 */
#include "app/standard_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "editor/text_types.h"

namespace app {

InputText readInputText(int fd) {
    InputText in;
    constexpr std::size_t kept = editor::maxTextLength + 1;
    char buf[16384];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            in.error = errno;
            return in;
        }
        if (got == 0) return in;
        // Once the limit is reached, blocks are still read but dropped.
        if (in.bytes.size() < kept)
            in.bytes.append(buf, std::min(static_cast<std::size_t>(got), kept - in.bytes.size()));
    }
}

}  // namespace app
