// Line ends as texts cross an editor's edge: a Unix file widened on loading and narrowed on
// saving, a paste and the terminal's clipboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/line_ends.h"

namespace {

using namespace editor;

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(LineEnds, AUnixTextHasLineFeedsAndNoCarriageReturn) {
    struct Case {
        std::string text;
        bool unixEnds;
    };
    const Case cases[] = {
        {"a\nb\n", true}, {"a\r\nb", false}, {"a\rb\n", false}, {"no line end", false}, {"", false},
    };
    for (const Case& c : cases) {
        const auto bytes = bytesOf(c.text);
        EXPECT_EQ(hasUnixLineEnds(bytes.data(), bytes.size()), c.unixEnds) << c.text;
    }
}

TEST(LineEnds, EachKindOfLineEndConvertsOneWayOrTheOther) {
    struct Case {
        const char* what;
        std::string outside;   // as a file, a paste or the terminal's clipboard holds it
        std::string widened;   // each LF as CR LF, as a Unix file loads
        std::string pasted;    // every line end as CR LF
        std::string narrowed;  // each CR LF of `pasted` as LF
    };
    const Case cases[] = {
        {"LF alone", "a\nb\n", "a\r\nb\r\n", "a\r\nb\r\n", "a\nb\n"},
        {"CR LF", "a\r\nb", "a\r\r\nb", "a\r\nb", "a\nb"},
        {"a lone CR", "a\rb", "a\rb", "a\r\nb", "a\nb"},
        {"LF CR", "\n\r", "\r\n\r", "\r\n\r\n", "\n\n"},
        {"none", "abc", "abc", "abc", "abc"},
        {"empty", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Widened in place, from the front of its room to the room's end, as a load does.
        std::vector<std::uint8_t> room(c.widened.size());
        std::copy(c.outside.begin(), c.outside.end(), room.begin());
        widenLineEnds(room.data(), c.outside.size(), room.data() + room.size());
        EXPECT_EQ(room, bytesOf(c.widened));
        EXPECT_EQ(editorLineEnds(c.outside), c.pasted);
        std::string text = c.pasted;
        narrowLineEnds(text);
        EXPECT_EQ(text, c.narrowed);
    }
    // A lone CR is saved as it stands.
    std::vector<std::uint8_t> saved = bytesOf("a\rb\r\n\r");
    narrowLineEnds(saved);
    EXPECT_EQ(saved, bytesOf("a\rb\n\r"));
}

}  // namespace
