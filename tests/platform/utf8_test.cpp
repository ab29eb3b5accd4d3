// The one UTF-8 decoder: what texts read as characters and what input reads while it arrives.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/utf8.h"

using namespace platform;

namespace {

TEST(Utf8, ScanTellsCharactersFromCutShortAndIllFormedStarts) {
    struct Case {
        std::string_view bytes;
        Utf8Scan::Kind kind;
        int length;
        char32_t cp;
    };
    constexpr Case cases[] = {
        {"a", Utf8Scan::wellFormed, 1, U'a'},
        {"\xC3\xA9z", Utf8Scan::wellFormed, 2, U'é'},
        {"\xE4\xB8\xAD", Utf8Scan::wellFormed, 3, U'中'},
        {"\xF4\x8F\xBF\xBF", Utf8Scan::wellFormed, 4, U'\U0010FFFF'},
        {"\xE4\xB8", Utf8Scan::cutShort, 2, 0},
        {"\xF0", Utf8Scan::cutShort, 1, 0},
        {"\x80", Utf8Scan::illFormed, 1, 0},              // a continuation byte alone
        {"\xC1\x81", Utf8Scan::illFormed, 1, 0},          // a lead no character has
        {"\xF5\x80\x80\x80", Utf8Scan::illFormed, 1, 0},  // nor this one
        {"\xE2\x82z", Utf8Scan::illFormed, 2, 0},         // the lead and what continued it
        {"\xE0\x80\xAF", Utf8Scan::illFormed, 3, 0},      // overlong
        {"\xED\xA0\x80", Utf8Scan::illFormed, 3, 0},      // a surrogate
        {"\xF4\x90\x80\x80", Utf8Scan::illFormed, 4, 0},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        const Utf8Scan s = scanUtf8(c.bytes);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.length, c.length);
        // A text reads a character only where the scan found one, and never a cut-short one.
        const Utf8Char d = decodeUtf8(c.bytes);
        EXPECT_EQ(d.length, c.kind == Utf8Scan::wellFormed ? c.length : 0);
        if (c.kind != Utf8Scan::wellFormed) continue;
        EXPECT_EQ(s.cp, c.cp);
        // Every shorter start of a character is cut short, never ill formed.
        for (int k = 1; k < c.length; ++k) {
            const std::string_view start = c.bytes.substr(0, static_cast<std::size_t>(k));
            EXPECT_EQ(scanUtf8(start).kind, Utf8Scan::cutShort) << k;
        }
    }
}

}  // namespace
