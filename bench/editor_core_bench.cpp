// The editor core's costs: typing, cursor moves, drawing a full view and loading a file, and
// series showing that a typed character does not cost more in a longer text and that a cursor
// move costs the bytes it crosses.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/document_editor.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/palette.h"
#include "platform/program.h"

namespace {

using editor::DocumentEditor;

// length bytes in lines of 70 characters with CR LF line ends.
std::string sampleText(std::size_t length) {
    std::string s;
    while (s.size() < length) {
        std::size_t room = length - s.size();
        if (room <= 2) {
            s.append(room, 'z');
            break;
        }
        std::size_t line = std::min<std::size_t>(70, room - 2);
        for (std::size_t i = 0; i < line; ++i)
            s += i % 9 == 8 ? ' ' : static_cast<char>('a' + i % 26);
        s += "\r\n";
    }
    return s;
}

std::unique_ptr<DocumentEditor> editorWith(const std::string& text,
                                           platform::Rect bounds = {0, 0, 80, 23}) {
    auto e = std::make_unique<DocumentEditor>(bounds, nullptr, nullptr, nullptr, "");
    e->insertText(text, false);
    e->setSelection(0, 0, false);
    return e;
}

void typing60000Characters(benchmark::State& state) {
    const std::string text = sampleText(60000);
    for (auto _ : state) {
        auto e = editorWith("");
        for (char c : text) e->insertText(std::string_view(&c, 1), false);
        benchmark::DoNotOptimize(e->textLength);
    }
    state.SetItemsProcessed(state.iterations() * 60000);
}
BENCHMARK(typing60000Characters)->Unit(benchmark::kMillisecond);

// One character typed and taken back by Backspace in the middle of a text of a given size. The
// sizes stay clear of multiples of 4096: there the capacity steps up and back at every pair,
// which moves the text behind the cursor each time.
void typedCharacterByTextSize(benchmark::State& state) {
    auto e = editorWith(sampleText(static_cast<std::size_t>(state.range(0))));
    std::uint16_t middle = e->lineStart(static_cast<std::uint16_t>(state.range(0) / 2));
    e->setSelection(middle, middle, false);
    const std::uint8_t c = 'q';
    for (auto _ : state) {
        e->insertText(&c, 1, false);
        e->deleteRange(e->prevChar(e->cursorOffset), e->cursorOffset, true);
    }
    state.SetLabel("text " + std::to_string(state.range(0)) + " bytes");
}
BENCHMARK(typedCharacterByTextSize)->Arg(100)->Arg(4000)->Arg(16000)->Arg(32000)->Arg(65000);

void cursorBetweenTheEnds(benchmark::State& state) {
    auto e = editorWith(sampleText(65520));
    for (auto _ : state) {
        e->setSelection(e->textLength, e->textLength, false);
        e->setSelection(0, 0, false);
    }
    state.SetBytesProcessed(state.iterations() * 2 * 65520);
}
BENCHMARK(cursorBetweenTheEnds);

// A cursor move of a given distance in the full text: the cost follows the distance.
void cursorMoveByDistance(benchmark::State& state) {
    auto e = editorWith(sampleText(65520));
    const auto distance = static_cast<std::uint16_t>(state.range(0));
    const std::uint16_t from = 30000;
    e->setSelection(from, from, false);
    for (auto _ : state) {
        e->setSelection(static_cast<std::uint16_t>(from + distance),
                        static_cast<std::uint16_t>(from + distance), false);
        e->setSelection(from, from, false);
    }
    state.SetBytesProcessed(state.iterations() * 2 * distance);
    state.SetLabel("crossing " + std::to_string(distance) + " bytes");
}
BENCHMARK(cursorMoveByDistance)->Arg(16)->Arg(256)->Arg(4096)->Arg(32768);

// The same short move in texts of different sizes: the cost does not follow the text.
void cursorMoveByTextSize(benchmark::State& state) {
    auto e = editorWith(sampleText(static_cast<std::size_t>(state.range(0))));
    const std::uint16_t from = e->lineStart(static_cast<std::uint16_t>(state.range(0) / 2));
    e->setSelection(from, from, false);
    for (auto _ : state) {
        e->setSelection(static_cast<std::uint16_t>(from + 40),
                        static_cast<std::uint16_t>(from + 40), false);
        e->setSelection(from, from, false);
    }
    state.SetLabel("text " + std::to_string(state.range(0)) + " bytes");
}
BENCHMARK(cursorMoveByTextSize)->Arg(200)->Arg(4096)->Arg(32768)->Arg(65520);

struct BlueWindow : platform::Group {
    using platform::Group::Group;
    platform::Palette getPalette() const override { return platform::blueWindowPalette(); }
};

// An 80x23 editor in a window on a headless screen.
struct EditorOnScreen {
    platform::HeadlessBackend backend{platform::Point{82, 26}};
    platform::Program program{backend};
    DocumentEditor* editor = nullptr;
    EditorOnScreen() {
        auto* window = new BlueWindow(platform::Rect(0, 0, 82, 25));
        program.desktop->insert(window);
        editor = new DocumentEditor(platform::Rect(1, 1, 81, 24), nullptr, nullptr, nullptr, "");
        window->insert(editor);
    }
};

void drawFullView(benchmark::State& state) {
    EditorOnScreen screen;
    DocumentEditor* e = screen.editor;
    std::string text = sampleText(65520);
    e->insertText(text, false);
    e->setSelection(30000, 30100, false);
    e->keepCursorInView(true);
    for (auto _ : state) e->drawView();
    state.SetItemsProcessed(state.iterations() * 80 * 23);
    state.SetLabel("80x23 cells");
}
BENCHMARK(drawFullView);

// Characters typed at the end of a 70-character line past the right edge of an 80x23 view
// among lines of 58, one column scrolled per key, each key's frame flushed; between rounds
// of 40 keys the typed characters go again (untimed). A UTF-8 text, as in a UTF-8 locale.
void typingPastTheRightEdge(benchmark::State& state) {
    EditorOnScreen screen;
    DocumentEditor* e = screen.editor;
    platform::Program& program = screen.program;
    e->textKind = platform::TextKind::utf8;
    std::string text = std::string(70, 'x') + "\r\n";
    for (int i = 0; i < 40; ++i) text += std::string(57, 'a' + i % 26) + " \r\n";
    e->insertText(text, false);
    e->setSelection(70, 70, false);
    e->keepCursorInView(false);
    program.flushScreen();
    constexpr int keys = 40;
    for (auto _ : state) {
        for (int k = 0; k < keys; ++k) {
            platform::Event key = platform::Event::key(static_cast<std::uint16_t>('a' + k % 26));
            e->handleEvent(key);
            program.flushScreen();
        }
        state.PauseTiming();
        e->deleteRange(70, 70 + keys, false);
        e->setSelection(70, 70, false);
        e->scrollTo(0, 0);
        program.flushScreen();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(typingPastTheRightEdge);

void loadFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lorapad-bench-" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    std::ofstream(path, std::ios::binary) << sampleText(65520);
    for (auto _ : state) {
        DocumentEditor e(platform::Rect(0, 0, 80, 23), nullptr, nullptr, nullptr, path);
        benchmark::DoNotOptimize(e.textLength);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * 65520);
}
BENCHMARK(loadFile);

}  // namespace
