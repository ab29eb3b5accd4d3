// The text "-" reads: standard input to its end, so the program writing it is never cut off,
// with only as much kept as tells whether it fits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "app/standard_input.h"
#include "editor/text_types.h"

namespace {

// What reading gives for `sent` written into a pipe, and whether the writer got all of it out.
app::InputText readFromPipe(const std::string& sent, bool& allWritten) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < sent.size()) {
            const ssize_t n = write(fds[1], sent.data() + done, sent.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        allWritten = done == sent.size();
        close(fds[1]);
    });
    app::InputText in = app::readInputText(fds[0]);
    writer.join();
    close(fds[0]);
    return in;
}

TEST(StandardInput, IsReadToItsEndAndKeptUpToOneByteMoreThanATextHolds) {
    const std::size_t most = editor::maxTextLength;
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, most, most + 1, 5 * most}) {
        SCOPED_TRACE(size);
        std::string sent(size, 'a');
        for (std::size_t i = 0; i < size; i += 7) sent[i] = static_cast<char>('0' + i % 10);
        bool allWritten = false;
        const app::InputText in = readFromPipe(sent, allWritten);
        EXPECT_TRUE(allWritten);
        EXPECT_EQ(in.error, 0);
        EXPECT_EQ(in.bytes, sent.substr(0, most + 1));
    }
}

TEST(StandardInput, AFailedReadSaysWhy) {
    EXPECT_EQ(app::readInputText(-1).error, EBADF);
}

}  // namespace
