// What the terminal backend sends: bytes and CPU for a full redraw, a one-cell change and an
// idle flush, on a pseudo-terminal (the benchmark reads the master side, like an emulator).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>

#include "platform/screen.h"
#include "platform/terminal_backend.h"

namespace {

using namespace platform;

// Both ends of the pseudo-terminal and the backend between them: the backend reads and writes the
// slave, and drain() takes its output from the master.
struct Pty {
    int master = -1;
    int slave = -1;
    std::unique_ptr<Backend> backend;

    Pty(const char* term, int cols, int rows) {
        std::setlocale(LC_ALL, "C.UTF-8");
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        // The window size is set before the backend exists, so a backend that asks the terminal
        // for its size already gets cols by rows.
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &ws);
        TerminalOptions o;
        o.inputFd = slave;
        o.outputFd = slave;
        o.termName = term;
        o.handleSignals = false;
        o.textKind = TextKind::utf8;
        backend = createTerminalBackend(o);
    }
    ~Pty() {
        // The backend goes first, while its descriptor is still open; draining then takes whatever
        // it wrote on the way out.
        backend.reset();
        drain();
        close(slave);
        close(master);
    }
    // The bytes written so far (they are all in the pty once flush returns).
    std::size_t drain() {
        std::size_t total = 0;
        char buf[65536];
        pollfd p{master, POLLIN, 0};
        // A zero timeout makes poll a plain test: it returns 0 once nothing is waiting, which ends
        // the loop without blocking in read.
        while (poll(&p, 1, 0) == 1) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }
};

// A busy screen: box-drawing and text in several colours, as lorapad's desktop with windows.
void fill(ScreenBuffer& s, int variant) {
    for (int y = 0; y < s.size().y; ++y)
        for (int x = 0; x < s.size().x; ++x) {
            std::uint8_t ch = static_cast<std::uint8_t>(
                ((x + y + variant) % 3 == 0) ? 0xB1 : 'a' + (x + variant) % 26);
            // The colour flips for every cell when variant changes by one: row 0 is 0x1E for
            // variant 1 and 0x71 for variant 2.
            std::uint8_t attr = static_cast<std::uint8_t>((y / 4 + variant) % 2 ? 0x1E : 0x71);
            s.at(x, y) = byteCell(ch, attr);
        }
}

void runFlushes(benchmark::State& state, int mode) {
    const char* term = state.range(0) == 0 ? "xterm-256color" : "linux";
    Pty pty(term, 132, 43);
    if (!pty.backend) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ScreenBuffer s(pty.backend->size());
    fill(s, 0);
    CursorState cursor{{10, 10}, true, false};
    // The first paint is flushed and drained before the loop, so it counts in neither the time nor
    // the bytes.
    pty.backend->flush(s, cursor);
    pty.drain();
    std::size_t bytes = 0;
    int i = 0;
    for (auto _ : state) {
        ++i;
        // Successive frames must differ or there is nothing to send: mode 0 alternates variants 2
        // and 1, mode 1 writes 'B' then 'A' into one cell, and mode 2 leaves the buffer alone.
        if (mode == 0)
            fill(s, i % 2 + 1);
        else if (mode == 1)
            s.at(40, 20) = {static_cast<std::uint8_t>('A' + i % 2), 0x1E};
        pty.backend->flush(s, cursor);
        // Reading is the emulator's share, so it is not timed, but it must follow each flush:
        // output left in the pty would pile up in its finite queue.
        state.PauseTiming();
        bytes += pty.drain();
        state.ResumeTiming();
    }
    state.counters["bytes_per_flush"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.SetLabel(term);
}

void BM_FullRedraw(benchmark::State& state) { runFlushes(state, 0); }
void BM_OneCellChange(benchmark::State& state) { runFlushes(state, 1); }
void BM_IdleFlush(benchmark::State& state) { runFlushes(state, 2); }

// Arg 0 selects xterm-256color and Arg 1 linux.
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1);
BENCHMARK(BM_OneCellChange)->Arg(0)->Arg(1);
BENCHMARK(BM_IdleFlush)->Arg(0);

}  // namespace
