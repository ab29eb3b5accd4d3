// Search and replace speed: a text found only at the end of the largest text, by the scans
// alone and by the whole search (which then selects the match), with and without case; and
// replace-all runs over a growing number of matches, which should take linear time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "editor/search_state.h"
#include "editor/text_editor.h"

namespace {

using editor::TextEditor;

constexpr std::uint16_t largest = editor::maxTextLength;
constexpr std::string_view needle = "needle at the end";

// Prose whose bytes often equal the needle's first letter, with the needle as its last bytes.
std::string haystack() {
    const std::string line = "Then the next nine men ran in and knelt down on the green lawn.\r\n";
    std::string text;
    while (text.size() < largest) text += line;
    text.resize(largest - needle.size());
    text += needle;
    return text;
}

void load(TextEditor& e, const std::string& text) {
    std::memcpy(e.buffer + e.bufferSize - text.size(), text.data(), text.size());
    e.setTextLength(static_cast<std::uint16_t>(text.size()));
}

template <bool ignoreCase>
void BM_Scan(benchmark::State& state) {
    const std::string text = haystack();
    const auto* block = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::string pattern = ignoreCase ? "NEEDLE AT THE END" : std::string(needle);
    for (auto _ : state) {
        std::uint16_t at = ignoreCase ? editor::scanIgnoreCase(block, largest, pattern)
                                      : editor::scanCaseSensitive(block, largest, pattern);
        benchmark::DoNotOptimize(at);
        if (at != largest - needle.size()) state.SkipWithError("not found at the end");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * largest);
}
BENCHMARK_TEMPLATE(BM_Scan, false)->Name("ScanCaseSensitive");
BENCHMARK_TEMPLATE(BM_Scan, true)->Name("ScanIgnoreCase");

// The editor's search from the start of the text; selecting the match moves the gap to it, and
// putting the cursor back moves it again, so this is about three passes over the text.
template <bool ignoreCase>
void BM_Search(benchmark::State& state) {
    TextEditor e({0, 0, 80, 23}, nullptr, nullptr, nullptr, largest);
    load(e, haystack());
    const std::uint16_t options = ignoreCase ? 0 : editor::flagCaseSensitive;
    const std::string pattern = ignoreCase ? "Needle At The End" : std::string(needle);
    for (auto _ : state) {
        e.setSelection(0, 0, false);
        if (!e.search(pattern, options)) state.SkipWithError("not found");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * largest);
}
BENCHMARK_TEMPLATE(BM_Search, false)->Name("SearchCaseSensitive");
BENCHMARK_TEMPLATE(BM_Search, true)->Name("SearchIgnoreCase");

// Replace-all of "ab" by "xyz" over N matches without prompting, 20 to a line; 10,000 matches
// take a text of 31,000 bytes to 41,000.
void BM_ReplaceAll(benchmark::State& state) {
    const auto matches = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (std::size_t i = 0; i < matches; ++i) text += (i % 20 == 19) ? "ab\r\n" : "ab ";
    TextEditor e({0, 0, 80, 23}, nullptr, nullptr, nullptr, largest);
    editor::findText = "ab";
    editor::replaceText = "xyz";
    editor::editorFlags =
        editor::flagReplaceAll | editor::flagDoReplace | editor::flagCaseSensitive;
    for (auto _ : state) {
        state.PauseTiming();
        load(e, text);
        state.ResumeTiming();
        e.searchAndReplace();
    }
    if (e.textLength != text.size() + matches) state.SkipWithError("replace-all went wrong");
    state.SetComplexityN(static_cast<std::int64_t>(matches));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * matches));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReplaceAll)
    ->Name("ReplaceAll")
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
