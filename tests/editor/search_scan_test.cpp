// The two byte scans: tables of blocks and texts, and a seeded cross-check against a plain
// reference over an alphabet full of near misses (letters in both cases, 0x40/0x60, bytes
// above 0x7F that differ only in bit 0x20).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "editor/text_editor.h"

namespace {

using editor::scanCaseSensitive;
using editor::scanIgnoreCase;

constexpr std::uint16_t none = 0xFFFF;

std::uint16_t scanCs(std::string_view block, std::string_view text) {
    return scanCaseSensitive(reinterpret_cast<const std::uint8_t*>(block.data()),
                             static_cast<std::uint16_t>(block.size()), text);
}
std::uint16_t scanIc(std::string_view block, std::string_view text) {
    return scanIgnoreCase(reinterpret_cast<const std::uint8_t*>(block.data()),
                          static_cast<std::uint16_t>(block.size()), text);
}

TEST(Scans, Table) {
    struct Case {
        std::string_view block, text;
        std::uint16_t caseSensitive, ignoreCase;
    } cases[] = {
        {"hello World", "world", none, 6},
        {"WORLD", "world", none, 0},
        {"World", "World", 0, 0},
        {"aaab", "aab", 1, 1},  // just behind the start of a partial match
        {"xAxbAB", "ab", none, 4},
        {"aXAb", "ab", none, 2},
        {"abC", "c", none, 2},
        {"abc", "c", 2, 2},
        {"@", "`", none, none},  // 0x40 and 0x60 differ only in bit 0x20
        {"`", "@", none, none},
        {"[{", "{", 1, 1},
        {"{", "[", none, none},
        {"\x82", "\x90", none, none},  // code-page letters match only themselves
        {"\x80\xA0", "\xA0", 1, 1},
        {"x\x82y", "\x82Y", none, 1},
        {"ab", "abc", none, none},  // longer than the block
        {"", "a", none, none},
        {"abc", "", none, 0},  // empty text: zero-length match at the start
        {"", "", none, 0},
        {std::string_view("a\0b", 3), std::string_view("\0B", 2), none, 1},
        {"aaaa", "aa", 0, 0},
        {"xyzxyz", "zx", 2, 2},
        {"abcab", "cab", 2, 2},
        {"abcabd", "abd", 3, 3},
        {"ab", "b", 1, 1},  // a match at the very end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " / " + std::string(c.text));
        EXPECT_EQ(scanCs(c.block, c.text), c.caseSensitive);
        EXPECT_EQ(scanIc(c.block, c.text), c.ignoreCase);
    }
}

std::uint8_t fold(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
}

std::uint16_t reference(std::string_view block, std::string_view text, bool ignoreCase) {
    if (text.empty()) return ignoreCase ? 0 : none;
    if (text.size() > block.size()) return none;
    for (std::size_t p = 0; p + text.size() <= block.size(); ++p) {
        bool same = true;
        for (std::size_t i = 0; i < text.size() && same; ++i) {
            auto b = static_cast<std::uint8_t>(block[p + i]);
            auto t = static_cast<std::uint8_t>(text[i]);
            same = ignoreCase ? fold(b) == fold(t) : b == t;
        }
        if (same) return static_cast<std::uint16_t>(p);
    }
    return none;
}

TEST(Scans, AgreeWithAPlainReference) {
    const std::string alphabet = "aAbB@`\x80\xA0\x82\x90_ ";
    std::mt19937 rng(20240611);
    auto pick = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string block = pick(rng() % 40);
        std::string text = pick(rng() % 4);
        // Often cut the text out of the block, so that matches are common.
        if (round % 2 == 0 && block.size() > 3) {
            std::size_t at = rng() % (block.size() - 2);
            text = block.substr(at, 1 + rng() % 3);
        }
        SCOPED_TRACE(block + " / " + text);
        ASSERT_EQ(scanCs(block, text), reference(block, text, false));
        ASSERT_EQ(scanIc(block, text), reference(block, text, true));
    }
}

TEST(Scans, ReachTheEndOfTheLargestText) {
    std::string block(65520, 'a');
    block.replace(block.size() - 3, 3, "xyz");
    EXPECT_EQ(scanCs(block, "xyz"), 65517);
    EXPECT_EQ(scanIc(block, "XYZ"), 65517);
    EXPECT_EQ(scanIc(block, "AXYZ"), 65516);
    EXPECT_EQ(scanCs(block, "xyzz"), none);
    // A text longer than the scans' own copy is still folded and found.
    std::string longText(300, 'A');
    EXPECT_EQ(scanIc(block, longText), 0);
}

}  // namespace
