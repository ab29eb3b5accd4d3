// The writer's CPU per update for the commonest changes on an editor's screen: a character typed
// at the start of a line (the rest of the line shifts), the text scrolled by one line, and by
// one column (a character typed past the right edge), on
// xterm's description, with and without left and right margins (the first Arg 1, 0). Frames are
// written cell by cell as views write them, and cleared after each update as the program does,
// so the writer looks only at what changed.
#include <benchmark/benchmark.h>

#include <clocale>
#include <string>

#include "platform/screen.h"
#include "terminal_caps.h"
#include "terminal_writer.h"

namespace {

using namespace platform;

constexpr int width = 80, height = 25;

// A window of text with a double frame, a scroll bar, a position indicator and a status line;
// from `column` on (lines twice as long then).
void drawScreen(ScreenBuffer& s, int firstLine, int typed, int column = 0) {
    auto put = [&](int x, int y, char32_t ch, std::uint8_t attr) {
        s.put(x, y, Cell{ch, attr, {}});
    };
    for (int x = 0; x < width; ++x) put(x, 0, U' ', 0x70), put(x, height - 1, U' ', 0x70);
    for (int x = 1; x < width - 1; ++x) put(x, 1, U'═', 0x1F), put(x, height - 2, U'═', 0x1F);
    for (int y = 2; y < height - 2; ++y) {
        put(0, y, U'║', 0x1F);
        put(width - 1, y, y == 2 + firstLine % 19 ? U'■' : U'░', 0x31);
        // Lines unlike their neighbours, as text is.
        static const char* const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "elit"};
        std::string text;
        for (unsigned k = 0, n = static_cast<unsigned>(firstLine + y) * 2654435761u; k < 9; ++k)
            text += words[(n >> (3 * k)) % 6], text += k % 3 == 2 ? "  " : " ";
        if (y == 2) text = std::string(static_cast<std::size_t>(typed), 'x') + text;
        if (column > 0) text = (text + text).substr(static_cast<std::size_t>(column));
        for (int x = 1; x < width - 1; ++x)
            put(x, y, x - 1 < static_cast<int>(text.size()) ? text[x - 1] : U' ', 0x1E);
    }
    const std::string where = std::to_string(firstLine + 1) + ":" + std::to_string(typed + 1);
    for (std::size_t i = 0; i < where.size(); ++i)
        put(4 + static_cast<int>(i), height - 2, where[i], 0x1F);
}

TerminalWriter xtermWriter(bool margins) {
    std::setlocale(LC_ALL, "C.UTF-8");
    loadTerminalDescription("xterm-256color", 1);
    TerminalWriter w(terminalCaps(true, false));
    releaseTerminalDescription();
    w.resize({width, height});
    w.allowMargins(margins);
    return w;
}

void BM_TypeAtLineStart(benchmark::State& state) {
    TerminalWriter w = xtermWriter(state.range(0) != 0);
    ScreenBuffer s({width, height});
    drawScreen(s, 0, 0);
    w.update(s, {{1, 2}, true, false});
    s.clearDamage();
    int typed = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        drawScreen(s, 0, ++typed % 40);
        bytes += w.update(s, {{1 + typed % 40, 2}, true, false}).size();
        s.clearDamage();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// The text scrolled by one line: announced as the editor announces it (Arg 1 or 0: with or
// without margins), or, with Arg 2, left to the writer to find by comparison.
void BM_ScrollOneLine(benchmark::State& state) {
    const bool announced = state.range(1) != 0;
    TerminalWriter w = xtermWriter(state.range(0) != 0);
    ScreenBuffer s({width, height});
    drawScreen(s, 0, 0);
    w.update(s, {{1, height - 3}, true, false});
    s.clearDamage();
    int first = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (announced) s.scroll(Rect(1, 2, width - 1, height - 2), {0, -1});
        drawScreen(s, ++first, 0);
        bytes += w.update(s, {{1, height - 3}, true, false}).size();
        s.clearDamage();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// The text scrolled left by one column, as the editor announces it (Arg 1 or 0: with or
// without margins).
void BM_ScrollOneColumn(benchmark::State& state) {
    TerminalWriter w = xtermWriter(state.range(0) != 0);
    ScreenBuffer s({width, height});
    drawScreen(s, 0, 0, 1);
    w.update(s, {{width - 2, 2}, true, false});
    s.clearDamage();
    int column = 1;
    std::size_t bytes = 0, updates = 0;
    for (auto _ : state) {
        if (++column > 40) {  // back to the start, not measured
            state.PauseTiming();
            column = 1;
            drawScreen(s, 0, 0, column);
            w.update(s, {{width - 2, 2}, true, false});
            s.clearDamage();
            state.ResumeTiming();
            continue;
        }
        s.scroll(Rect(1, 2, width - 1, height - 2), {-1, 0});
        drawScreen(s, 0, 0, column);
        bytes += w.update(s, {{width - 2, 2}, true, false}).size();
        ++updates;
        s.clearDamage();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(updates);
}

}  // namespace

BENCHMARK(BM_TypeAtLineStart)->Arg(1)->Arg(0);
BENCHMARK(BM_ScrollOneColumn)->Arg(1)->Arg(0);
BENCHMARK(BM_ScrollOneLine)->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({0, 0});
