/*
 * Checks the mapping between key names and pairs of key code and shift state in both directions,
 * and the functions that build codes from characters, from Alt with a letter or digit, and from a
 * key plus modifiers. One constant table drives the round trip: a row's name must parse to its
 * pair, and the pair must print as that same name. Other spellings and malformed names are tried
 * against the parser alone. The remaining tests call the code builders directly with fixed
 * numbers, so a wrong code shows there without the names being involved.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/event.h"

namespace platform {
namespace {

// The name must be the exact text keyName prints, not just a spelling the parser accepts, because
// the row is compared in both directions.
struct NameCase {
    const char* name;
    std::uint16_t code;
    std::uint8_t shift;
};

// S is the left shift bit alone, so the table demands that a parsed "Shift" gives shiftLeft,
// whichever shift key the name might have come from.
constexpr std::uint8_t S = shiftLeft, C = shiftCtrl, A = shiftAlt;

// Canonical names: each parses to this code and shift state, and the pair prints as the name.
constexpr NameCase canonical[] = {
    {"Ctrl+K", 0x250B, C},
    {"Ctrl+Q", 0x1011, C},
    {"Ctrl+A", 0x1E01, C},
    {"Ctrl+H", 0x2308, C},
    {"Ctrl+Z", 0x2C1A, C},
    {"Ctrl+[", 0x1A1B, C},
    {"Ctrl+\\", 0x2B1C, C},
    {"Ctrl+@", 0x0300, C},
    {"Ctrl+_", 0x0C1F, C},
    {"Shift+Right", 0x4D00, S},
    {"Ctrl+Shift+Left", 0x7300, C | S},
    {"Alt+X", 0x2D00, A},
    {"Alt+F", 0x2100, A},
    {"Alt+E", 0x1200, A},
    {"Alt+S", 0x1F00, A},
    {"Alt+W", 0x1100, A},
    {"Alt+1", 0x7800, A},
    {"Alt+9", 0x8000, A},
    {"Alt+0", 0x8100, A},
    {"Alt+Shift+X", 0x2D00, A | S},
    {"Alt+F3", 0x6A00, A},
    {"F1", 0x3B00, 0},
    {"F10", 0x4400, 0},
    {"Shift+F1", 0x5400, S},
    {"Shift+F6", 0x5900, S},
    {"Shift+F10", 0x5D00, S},
    {"Ctrl+F1", 0x5E00, C},
    {"Ctrl+F5", 0x6200, C},
    {"Ctrl+F10", 0x6700, C},
    {"Alt+F1", 0x6800, A},
    {"Alt+F10", 0x7100, A},
    {"Alt+Shift+F6", 0x6D00, A | S},
    {"Ctrl+Alt+F1", 0x5E00, C | A},
    {"F11", 0x8500, 0},
    {"F12", 0x8600, 0},
    {"Enter", 0x1C0D, 0},
    {"Ctrl+Enter", 0x1C0A, C},
    {"Esc", 0x011B, 0},
    {"Tab", 0x0F09, 0},
    {"Shift+Tab", 0x0F00, S},
    {"Backspace", 0x0E08, 0},
    {"Alt+Backspace", 0x0800, A},
    {"Ctrl+Backspace", 0x0E08, C},
    {"Space", 0x3920, 0},
    {"Alt+Space", 0x0200, A},
    {"Ctrl+Space", 0x3920, C},
    {"Ins", 0x5200, 0},
    {"Shift+Ins", 0x0500, S},
    {"Ctrl+Ins", 0x0400, C},
    {"Del", 0x5300, 0},
    {"Shift+Del", 0x0700, S},
    {"Ctrl+Del", 0x0600, C},
    {"Ctrl+Shift+Del", 0x0600, C | S},
    {"Home", 0x4700, 0},
    {"Ctrl+Home", 0x7700, C},
    {"End", 0x4F00, 0},
    {"Ctrl+End", 0x7500, C},
    {"PgUp", 0x4900, 0},
    {"Ctrl+PgUp", 0x8400, C},
    {"PgDn", 0x5100, 0},
    {"Ctrl+PgDn", 0x7600, C},
    {"Up", 0x4800, 0},
    {"Ctrl+Up", 0x4800, C},
    {"Shift+Up", 0x4800, S},
    {"Down", 0x5000, 0},
    {"Left", 0x4B00, 0},
    {"Ctrl+Left", 0x7300, C},
    {"Alt+Left", 0x4B00, A},
    {"Right", 0x4D00, 0},
    {"Ctrl+Right", 0x7400, C},
    {"Ctrl+Alt+Shift+Right", 0x7400, C | A | S},
    {"a", 0x1E61, 0},
    {"A", 0x1E41, 0},
    {"z", 0x2C7A, 0},
    {"7", 0x0837, 0},
    {"0", 0x0B30, 0},
    {"%", 0x0625, 0},
    {"+", 0x0D2B, 0},
    {"~", 0x297E, 0},
    {"/", 0x352F, 0},
    {"*", 0x092A, 0},
    {"Ctrl++", 0x0D2B, C},
    {"Alt+%", 0x0625, A},
    {"Pad7", 0x4737, 0},
    {"Pad5", 0x4C35, 0},
    {"Pad0", 0x5230, 0},
    {"Pad.", 0x532E, 0},
    {"Pad-", 0x4A2D, 0},
    {"Pad+", 0x4E2B, 0},
    {"\xC3\xA9", 0x0082, 0},
    {"\xC2\xB1", 0x00F1, 0},
    {"0x1234", 0x1234, 0},
    {"Shift+0x0001", 0x0001, S},
};

TEST(KeyNames, CanonicalNamesRoundTrip) {
    for (const auto& c : canonical) {
        SCOPED_TRACE(c.name);
        auto parsed = parseKeyName(c.name);
        // An assertion rather than an expectation, because the next lines dereference the
        // optional; a name that fails to parse ends the test at that row.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->keyCode, c.code);
        EXPECT_EQ(parsed->shift, c.shift);
        // Prints from the table's own pair, not from the parsed one, so a parsing error and a
        // printing error are reported separately.
        EXPECT_EQ(keyName(c.code, c.shift), c.name);
    }
}

TEST(KeyNames, OtherSpellingsParseToTheSameKey) {
    struct Alias {
        const char* alias;
        const char* name;
    } aliases[] = {
        {"ctrl+k", "Ctrl+K"}, {"CTRL+k", "Ctrl+K"}, {"Shift+Ctrl+Left", "Ctrl+Shift+Left"},
        {"Escape", "Esc"},    {"return", "Enter"},  {"Delete", "Del"},
        {"PageUp", "PgUp"},   {"pgdn", "PgDn"},     {"alt+x", "Alt+X"},
        {"Alt+x", "Alt+X"},   {"f10", "F10"},
    };
    for (const auto& a : aliases) {
        SCOPED_TRACE(a.alias);
        // Two empty results would also compare equal. The names on the right are therefore rows of
        // the canonical table, whose own test requires them to parse; keep that so when adding an
        // alias.
        EXPECT_EQ(parseKeyName(a.alias), parseKeyName(a.name));
    }
}

TEST(KeyNames, MalformedNamesAreRefused) {
    // The cases are a modifier with no key, a repeated modifier, a function key past F12, words
    // that name no key, hex codes without exactly four hex digits, a control byte, and a UTF-8
    // lead byte with nothing after it.
    for (const char* bad : {"", "Ctrl+", "Ctrl+Ctrl+K", "F13", "Foo", "ab", "Alt+", "0x12",
                            "0x12G4", "\x01", "\xC3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseKeyName(bad).has_value());
    }
}

TEST(KeyNames, ShiftBitsPrintAsShift) {
    // Right shift and the mask of both shifts print as one "Shift". Parsing that name yields
    // shiftLeft, so these states print but do not come back unchanged.
    EXPECT_EQ(keyName(keyRight, shiftRight), "Shift+Right");
    EXPECT_EQ(keyName(keyRight, shiftAny), "Shift+Right");
    EXPECT_EQ(keyName(0x0F00, 0), "Shift+Tab");  // the code implies Shift
}

TEST(KeyNames, EveryPrintableCharacterRoundTrips) {
    // The counter is an int because an 8-bit one could never reach 0x100 and the loop would not
    // end.
    for (int ch = 0x21; ch < 0x100; ++ch) {
        if (ch == 0x7F) continue;
        std::uint16_t code = charKeyCode(static_cast<std::uint8_t>(ch));
        SCOPED_TRACE(ch);
        // For 0x82 the code is 0x0082, which prints as the two UTF-8 bytes C3 A9 and has to parse
        // back to the single byte.
        auto back = parseKeyName(keyName(code, 0));
        ASSERT_TRUE(back.has_value()) << keyName(code, 0);
        EXPECT_EQ(back->keyCode, code);
    }
}

// The low byte is the character and the high byte the key's scan code: 'a' is 0x61 on key 0x1E,
// and '1' and '!' share key 0x02. Control characters with their own key use it, as 0x0D does with
// 0x1C, while 0x0B falls to the K key, 0x25. Characters with no key, such as 0x82, get a zero high
// byte.
TEST(KeyCodes, CharacterCodesCarryUsScanCodes) {
    struct {
        std::uint8_t ch;
        std::uint16_t code;
    } cases[] = {
        {'a', 0x1E61},  {'Q', 0x1051},  {'1', 0x0231},  {'!', 0x0221},  {'=', 0x0D3D},
        {';', 0x273B},  {'"', 0x2822},  {'`', 0x2960},  {'?', 0x353F},  {' ', 0x3920},
        {0x0D, 0x1C0D}, {0x09, 0x0F09}, {0x1B, 0x011B}, {0x08, 0x0E08}, {0x0B, 0x250B},
        {0x11, 0x1011}, {0x82, 0x0082}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(charKeyCode(c.ch), c.code);
    }
}

TEST(KeyCodes, AltCodesAndBack) {
    EXPECT_EQ(altCode('x'), keyAltX);
    EXPECT_EQ(altCode('X'), keyAltX);
    // Digits run on from Alt+1 at 0x7800, so '5' is four further, at 0x7C00. Zero is the answer
    // for a character without an Alt code, as with '-'.
    EXPECT_EQ(altCode('5'), 0x7C00);
    EXPECT_EQ(altCode('-'), 0);
    EXPECT_EQ(scanCodeOf('k'), 0x25);
    EXPECT_EQ(scanCodeOf(' '), 0);
    std::set<std::uint16_t> seen;
    // A std::string is walked rather than the bare literal, whose terminating zero would otherwise
    // be visited too. Capitals are used because altCodeLetter answers in upper case.
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        std::uint16_t code = altCode(c);
        EXPECT_TRUE(seen.insert(code).second) << c;  // no two keys share a code
        EXPECT_EQ(altCodeLetter(code), c);
    }
    // The high byte is that of Alt+X, but the low byte holds 'x', so this is the plain letter and
    // not an Alt code.
    EXPECT_EQ(altCodeLetter(0x2D78), 0);
    EXPECT_EQ(altCodeLetter(keyF1), 0);
}

TEST(KeyCodes, CombinationsWithoutAPcCodeKeepTheirModifiers) {
    // Shift leaves the code of the rest; Ctrl is tried before Alt; else the plain code.
    EXPECT_EQ(combineKey(namedKey(NamedKey::left), shiftCtrl | shiftRight),
              (KeyName{0x7300, C | S}));
    EXPECT_EQ(combineKey(namedKey(NamedKey::f2), shiftAlt | shiftLeft), (KeyName{0x6900, A | S}));
    // Ctrl+F2 has its own code, one above Ctrl+F1 at 0x5E00, so it wins over Alt+F2 at 0x6900; Alt
    // survives only in the shift state.
    EXPECT_EQ(combineKey(namedKey(NamedKey::f2), shiftCtrl | shiftAlt), (KeyName{0x5F00, C | A}));
    // Ctrl+Backspace has no code apart from the plain 0x0E08, so the search goes on to Alt and
    // finds 0x0800.
    EXPECT_EQ(combineKey(namedKey(NamedKey::backspace), shiftCtrl | shiftAlt),
              (KeyName{0x0800, C | A}));
    EXPECT_EQ(combineKey(namedKey(NamedKey::down), shiftAlt), (KeyName{0x5000, A}));
    EXPECT_EQ(combineKey(charKey('k'), shiftCtrl | shiftAlt), (KeyName{0x250B, C | A}));
    EXPECT_EQ(combineKey(charKey(' '), shiftAlt), (KeyName{0x0200, A}));
    EXPECT_EQ(functionKey(12), NamedKey::f12);
    EXPECT_EQ(functionKey(13), NamedKey::none);
}

}  // namespace
}  // namespace platform
