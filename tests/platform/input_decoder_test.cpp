#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/keys.h"

namespace platform {
namespace {

using namespace std::string_literals;

struct KeyCase {
    std::string_view bytes;
    const char* name;  // as keyName prints the decoded key
};

// Checks one key sequence: it decodes whole to the named key, the name parses back to the same
// code and shift state, and every proper prefix asks for more input.
void expectKey(const InputDecoder& d, std::string_view bytes, const std::string& name) {
    SCOPED_TRACE(printableBytes(bytes) + " as " + name);
    DecodeResult r = d.decode(bytes, 0);
    ASSERT_EQ(r.status, DecodeResult::event);
    EXPECT_EQ(r.consumed, bytes.size());
    ASSERT_EQ(r.ev.kind, InputEvent::key);
    EXPECT_EQ(keyName(r.ev.keyCode, r.ev.shift), name);
    auto parsed = parseKeyName(name);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->keyCode, r.ev.keyCode);
    EXPECT_EQ(parsed->shift, r.ev.shift);
    for (std::size_t i = 1; i < bytes.size(); ++i)
        EXPECT_EQ(d.decode(bytes.substr(0, i), 0).status, DecodeResult::needMore) << "prefix " << i;
}

// Everything the bytes decode to, with the input idle for `idleMs` once they are all there.
std::vector<DecodeResult> decodeAll(const InputDecoder& d, std::string_view bytes,
                                    int idleMs = 1000) {
    std::vector<DecodeResult> out;
    while (!bytes.empty()) {
        DecodeResult r = d.decode(bytes, idleMs);
        if (r.status == DecodeResult::needMore) break;
        EXPECT_GT(r.consumed, 0u);
        bytes.remove_prefix(r.consumed);
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> keyNames(const std::vector<DecodeResult>& rs) {
    std::vector<std::string> names;
    for (const auto& r : rs)
        names.push_back(r.status == DecodeResult::ignored ? "(ignored)"
                        : r.ev.kind == InputEvent::key    ? keyName(r.ev.keyCode, r.ev.shift)
                                                          : describeEvent(r.ev));
    return names;
}

// What the common terminals send, by family (captured from their descriptions and by typing).
constexpr KeyCase xtermKeys[] = {
    {"\x1b[A", "Up"},
    {"\x1bOA", "Up"},
    {"\x1b[B", "Down"},
    {"\x1b[C", "Right"},
    {"\x1b[D", "Left"},
    {"\x1bOD", "Left"},
    {"\x1b[H", "Home"},
    {"\x1bOH", "Home"},
    {"\x1b[F", "End"},
    {"\x1bOF", "End"},
    {"\x1b[2~", "Ins"},
    {"\x1b[3~", "Del"},
    {"\x1b[5~", "PgUp"},
    {"\x1b[6~", "PgDn"},
    {"\x1bOP", "F1"},
    {"\x1bOQ", "F2"},
    {"\x1bOR", "F3"},
    {"\x1bOS", "F4"},
    {"\x1b[15~", "F5"},
    {"\x1b[17~", "F6"},
    {"\x1b[18~", "F7"},
    {"\x1b[19~", "F8"},
    {"\x1b[20~", "F9"},
    {"\x1b[21~", "F10"},
    {"\x1b[23~", "F11"},
    {"\x1b[24~", "F12"},
    {"\x1b[1;2C", "Shift+Right"},
    {"\x1b[1;5D", "Ctrl+Left"},
    {"\x1b[1;5C", "Ctrl+Right"},
    {"\x1b[1;6D", "Ctrl+Shift+Left"},
    {"\x1b[1;5H", "Ctrl+Home"},
    {"\x1b[1;5F", "Ctrl+End"},
    {"\x1b[5;5~", "Ctrl+PgUp"},
    {"\x1b[6;5~", "Ctrl+PgDn"},
    {"\x1b[2;5~", "Ctrl+Ins"},
    {"\x1b[2;2~", "Shift+Ins"},
    {"\x1b[3;5~", "Ctrl+Del"},
    {"\x1b[3;2~", "Shift+Del"},
    {"\x1b[1;2P", "Shift+F1"},
    {"\x1b[17;2~", "Shift+F6"},
    {"\x1b[15;5~", "Ctrl+F5"},
    {"\x1b[1;3R", "Alt+F3"},
    {"\x1b[21;3~", "Alt+F10"},
    {"\x1b[Z", "Shift+Tab"},
    {"\x1b[1;3A", "Alt+Up"},
    {"\x1b[27;5;9~", "Ctrl+Tab"},
    {"\x1b[27;2;13~", "Shift+Enter"},
    {"\x1b[107;5u", "Ctrl+K"},
    {"\x1b[120;3u", "Alt+X"},
    {"\x1bOw", "Pad7"},
    {"\x1bOx", "Pad8"},
    {"\x1bOy", "Pad9"},
    {"\x1bOm", "Pad-"},
    {"\x1bOt", "Pad4"},
    {"\x1bOu", "Pad5"},
    {"\x1bOv", "Pad6"},
    {"\x1bOk", "Pad+"},
    {"\x1bOq", "Pad1"},
    {"\x1bOr", "Pad2"},
    {"\x1bOs", "Pad3"},
    {"\x1bOp", "Pad0"},
    {"\x1bOn", "Pad."},
    {"\x1bOj", "*"},
    {"\x1bOo", "/"},
    {"\x1bOM", "Enter"},
    {"\x1bO5D", "Ctrl+Left"},
    {"\x1bO2P", "Shift+F1"},
    {"\x1bx", "Alt+X"},
    {"\x1b"
     "f",
     "Alt+F"},
    {"\x1bX", "Alt+Shift+X"},
    {"\x1b\x7f", "Alt+Backspace"},
    {"\x1b ", "Alt+Space"},
    {"\x1b"
     "1",
     "Alt+1"},
    {"\x1b"
     "9",
     "Alt+9"},
    {"\x1b\x1b[A", "Alt+Up"},
    {"\x1b\x1bOP", "Alt+F1"},
    {"\x1b\x0b", "Ctrl+Alt+K"},
    {"\x1b\r", "Alt+Enter"},
};

constexpr KeyCase linuxKeys[] = {
    {"\x1b[[A", "F1"},   {"\x1b[[B", "F2"},  {"\x1b[[C", "F3"},        {"\x1b[[D", "F4"},
    {"\x1b[[E", "F5"},   {"\x1b[17~", "F6"}, {"\x1b[21~", "F10"},      {"\x1b[1~", "Home"},
    {"\x1b[4~", "End"},  {"\x1b[2~", "Ins"}, {"\x1b[3~", "Del"},       {"\x1b[5~", "PgUp"},
    {"\x1b[6~", "PgDn"}, {"\x1b[A", "Up"},   {"\x1b[25~", "Shift+F3"}, {"\x1b[34~", "Shift+F10"},
};

constexpr KeyCase screenKeys[] = {
    {"\x1bOA", "Up"},
    {"\x1b[1~", "Home"},
    {"\x1b[4~", "End"},
    {"\x1b[2~", "Ins"},
    {"\x1b[3~", "Del"},
    {"\x1b[5~", "PgUp"},
    {"\x1b[6~", "PgDn"},
    {"\x1bOP", "F1"},
    {"\x1b[15~", "F5"},
    {"\x1b[21~", "F10"},
    {"\x1b[1;2C", "Shift+Right"},
    {"\x1b[1;5D", "Ctrl+Left"},
    {"\x1b[1;2D", "Shift+Left"},
    {"\x1b[Z", "Shift+Tab"},
    {"\x1b[7~", "Home"},
    {"\x1b[8~", "End"},
    {"\x1b[11~", "F1"},
    {"\x1b[14~", "F4"},
    {"\x1b[2$", "Shift+Ins"},
    {"\x1b[3^", "Ctrl+Del"},
    {"\x1b[a", "Shift+Up"},
    {"\x1bOd", "Ctrl+Left"},
};

constexpr KeyCase plainBytes[] = {
    {"a", "a"},
    {"A", "A"},
    {"7", "7"},
    {"%", "%"},
    {" ", "Space"},
    {"\r", "Enter"},
    {"\t", "Tab"},
    {"\x7f", "Backspace"},
    {"\x08", "Ctrl+Backspace"},
    {"\x0b", "Ctrl+K"},
    {"\x11", "Ctrl+Q"},
    {"\x03", "Ctrl+C"},
    {"\x13", "Ctrl+S"},
    {"\x1a", "Ctrl+Z"},
    {"\x0a", "Ctrl+J"},
    {std::string_view("\0", 1), "Ctrl+Space"},
    {"\x1c", "Ctrl+\\"},
    {"\x1d", "Ctrl+]"},
    {"\xc3\xa9", "\xc3\xa9"},
    {"\xc2\xb1", "\xc2\xb1"},
    {"\xe2\x96\x91", "\xe2\x96\x91"},
};

TEST(InputDecoder, TerminalFamiliesDecodeToTheirKeys) {
    InputDecoder d;
    for (const auto& c : xtermKeys) expectKey(d, c.bytes, c.name);
    for (const auto& c : linuxKeys) expectKey(d, c.bytes, c.name);
    for (const auto& c : screenKeys) expectKey(d, c.bytes, c.name);
    for (const auto& c : plainBytes) expectKey(d, c.bytes, c.name);
}

TEST(InputDecoder, PcCodesOfTheCommonKeys) {
    struct {
        std::string_view bytes;
        std::uint16_t code;
        std::uint8_t shift;
    } cases[] = {
        {"\x1b[1;5D", 0x7300, shiftCtrl},
        {"\x1b[1;6D", 0x7300, shiftCtrl | shiftLeft},
        {"\x1b[1;2C", 0x4D00, shiftLeft},
        {"\x1b[5;5~", 0x8400, shiftCtrl},
        {"\x1b[2;5~", 0x0400, shiftCtrl},
        {"\x1b[2;2~", 0x0500, shiftLeft},
        {"\x1b[3;5~", 0x0600, shiftCtrl},
        {"\x1b[3;2~", 0x0700, shiftLeft},
        {"\x1b\x7f", 0x0800, shiftAlt},
        {"\x1b ", 0x0200, shiftAlt},
        {"\x1bx", 0x2D00, shiftAlt},
        {"\x1b"
         "5",
         0x7C00, shiftAlt},
        {"\x7f", 0x0E08, 0},
        {"\r", 0x1C0D, 0},
        {"\t", 0x0F09, 0},
        {"\x1b[Z", 0x0F00, shiftLeft},
        {"\x0b", 0x250B, shiftCtrl},
        {"\x11", 0x1011, shiftCtrl},
        {"a", 0x1E61, 0},
        {"\x1b[21~", 0x4400, 0},
        {"\x1bOw", 0x4737, 0},
        {"\x1bOn", 0x532E, 0},
        {"\x1bOj", 0x092A, 0},
        {"\x1bOo", 0x352F, 0},
        {"\x1bOM", 0x1C0D, 0},
        {"\xc3\xa9", 0x0082, 0},
    };
    InputDecoder d;
    for (const auto& c : cases) {
        SCOPED_TRACE(printableBytes(c.bytes));
        DecodeResult r = d.decode(c.bytes, 0);
        ASSERT_EQ(r.status, DecodeResult::event);
        EXPECT_EQ(r.ev.keyCode, c.code);
        EXPECT_EQ(r.ev.shift, c.shift);
    }
}

// Every key with every xterm modifier parameter, in the CSI forms and the SS3 forms.
TEST(InputDecoder, ModifierParametersTwoToEight) {
    struct Form {
        const char* prefix;
        const char* suffix;
        NamedKey key;
    } forms[] = {
        {"\x1b[1;", "A", NamedKey::up},    {"\x1b[1;", "B", NamedKey::down},
        {"\x1b[1;", "C", NamedKey::right}, {"\x1b[1;", "D", NamedKey::left},
        {"\x1b[1;", "H", NamedKey::home},  {"\x1b[1;", "F", NamedKey::end},
        {"\x1b[1;", "P", NamedKey::f1},    {"\x1b[1;", "Q", NamedKey::f2},
        {"\x1b[1;", "R", NamedKey::f3},    {"\x1b[1;", "S", NamedKey::f4},
        {"\x1b[2;", "~", NamedKey::ins},   {"\x1b[3;", "~", NamedKey::del},
        {"\x1b[5;", "~", NamedKey::pgUp},  {"\x1b[6;", "~", NamedKey::pgDn},
        {"\x1b[1;", "~", NamedKey::home},  {"\x1b[4;", "~", NamedKey::end},
        {"\x1b[15;", "~", NamedKey::f5},   {"\x1b[17;", "~", NamedKey::f6},
        {"\x1b[18;", "~", NamedKey::f7},   {"\x1b[19;", "~", NamedKey::f8},
        {"\x1b[20;", "~", NamedKey::f9},   {"\x1b[21;", "~", NamedKey::f10},
        {"\x1b[23;", "~", NamedKey::f11},  {"\x1b[24;", "~", NamedKey::f12},
        {"\x1bO", "A", NamedKey::up},      {"\x1bO", "B", NamedKey::down},
        {"\x1bO", "C", NamedKey::right},   {"\x1bO", "D", NamedKey::left},
        {"\x1bO", "H", NamedKey::home},    {"\x1bO", "F", NamedKey::end},
        {"\x1bO", "P", NamedKey::f1},      {"\x1bO", "Q", NamedKey::f2},
        {"\x1bO", "R", NamedKey::f3},      {"\x1bO", "S", NamedKey::f4},
        {"\x1bO1;", "P", NamedKey::f1},    {"\x1bO1;", "D", NamedKey::left},
    };
    const std::uint8_t modsOf[9] = {0,
                                    0,
                                    shiftLeft,
                                    shiftAlt,
                                    shiftLeft | shiftAlt,
                                    shiftCtrl,
                                    shiftLeft | shiftCtrl,
                                    shiftAlt | shiftCtrl,
                                    shiftLeft | shiftAlt | shiftCtrl};
    InputDecoder d;
    for (const auto& f : forms) {
        for (int m = 2; m <= 8; ++m) {
            std::string bytes = f.prefix + std::to_string(m) + f.suffix;
            KeyName want = combineKey(namedKey(f.key), modsOf[m]);
            expectKey(d, bytes, keyName(want.keyCode, want.shift));
            DecodeResult r = d.decode(bytes, 0);
            EXPECT_EQ((KeyName{r.ev.keyCode, r.ev.shift}), want) << printableBytes(bytes);
        }
    }
}

TEST(InputDecoder, SgrMouseReports) {
    struct {
        std::string_view bytes;
        InputEvent::Kind kind;
        std::uint8_t buttons;
        Point where;
        std::uint8_t shift;
        int number;
    } cases[] = {
        {"\x1b[<0;11;4M", InputEvent::mouseDown, buttonLeft, {10, 3}, 0, 0},
        {"\x1b[<32;12;5M", InputEvent::mouseMove, buttonLeft, {11, 4}, 0, 0},
        {"\x1b[<0;12;5m", InputEvent::mouseUp, buttonLeft, {11, 4}, 0, 0},
        {"\x1b[<4;1;1M", InputEvent::mouseDown, buttonLeft, {0, 0}, shiftLeft, 0},
        {"\x1b[<16;300;200M", InputEvent::mouseDown, buttonLeft, {299, 199}, shiftCtrl, 0},
        {"\x1b[<2;5;5M", InputEvent::mouseDown, buttonRight, {4, 4}, 0, 0},
        {"\x1b[<64;7;8M", InputEvent::wheel, 0, {6, 7}, 0, -1},
        {"\x1b[<65;7;8M", InputEvent::wheel, 0, {6, 7}, 0, 1},
        {"\x1b[M #(", InputEvent::mouseDown, buttonLeft, {2, 7}, 0, 0},  // X10 form
        {"\x1b[M##(", InputEvent::mouseUp, 0, {2, 7}, 0, 0},
    };
    InputDecoder d;
    for (const auto& c : cases) {
        SCOPED_TRACE(printableBytes(c.bytes));
        DecodeResult r = d.decode(c.bytes, 0);
        ASSERT_EQ(r.status, DecodeResult::event);
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(r.ev.kind, c.kind);
        EXPECT_EQ(r.ev.buttons, c.buttons);
        EXPECT_EQ(r.ev.where, c.where);
        EXPECT_EQ(r.ev.shift, c.shift);
        EXPECT_EQ(r.ev.number, c.number);
        for (std::size_t i = 1; i < c.bytes.size(); ++i)
            EXPECT_EQ(d.decode(c.bytes.substr(0, i), 0).status, DecodeResult::needMore) << i;
    }
    // Malformed reports are swallowed whole.
    for (std::string_view bad : {"\x1b[<0;1M", "\x1b[<66;1;1M", "\x1b[<3;1;1M", "\x1b[<64;1;1m"}) {
        DecodeResult r = d.decode(bad, 0);
        EXPECT_EQ(r.status, DecodeResult::ignored) << printableBytes(bad);
        EXPECT_EQ(r.consumed, bad.size());
    }
}

TEST(InputDecoder, TypedCharactersCarryTheirCodePointInAUtf8Locale) {
    const struct Case {
        std::string_view bytes;
        std::uint16_t keyCode;
        char32_t unicode;
        std::uint8_t shift = 0;
    } cases[] = {
        {"a", 0x1E61, U'a'},
        {"\xc3\xa9", 0x0082, U'\u00E9'},      // é has a code-page-437 byte
        {"\xe4\xb8\xad", 0x0000, U'\u4E2D'},  // 中 has none
        {"\xf0\x9f\x98\x80", 0x0000, U'\U0001F600'},
        // With ESC before them, Alt is held: Alt+A has its own code, the others none.
        {"\x1b"
         "a",
         0x1E00, U'a', shiftAlt},
        {"\x1b\xc3\xa9", 0x0082, U'\u00E9', shiftAlt},
        {"\x1b\xe4\xb8\xad", 0x0000, U'\u4E2D', shiftAlt},
    };
    InputDecoder d;
    for (const auto& c : cases) {
        SCOPED_TRACE(printableBytes(c.bytes));
        DecodeResult r = d.decode(c.bytes, 0);
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(r.ev.keyCode, c.keyCode);
        EXPECT_EQ(r.ev.unicode, c.unicode);
        EXPECT_EQ(r.ev.shift, c.shift);
    }
    InputDecoder bytes(50, TextKind::bytes);
    EXPECT_EQ(bytes.decode("\xe9", 0).ev.unicode, 0u);
    EXPECT_EQ(bytes.decode("a", 0).ev.unicode, 0u);
}

TEST(InputDecoder, BracketedPasteIsOneEventEvenWhenSplit) {
    InputDecoder d;
    const std::string all = "x\x1b[200~one\r\ntwo \xc3\xa9 \x1b[A\x1b[201~y";
    // Fed in every split of two reads: the pending bytes wait for the end marker.
    for (std::size_t cut = 0; cut <= all.size(); ++cut) {
        std::string pending = all.substr(0, cut);
        std::vector<DecodeResult> got = decodeAll(d, pending, 0);
        std::size_t used = 0;
        for (const auto& r : got) used += r.consumed;
        pending.erase(0, used);
        pending += all.substr(cut);
        for (auto& r : decodeAll(d, pending, 0)) got.push_back(r);
        ASSERT_EQ(got.size(), 3u) << "cut " << cut;
        EXPECT_EQ(got[1].ev.kind, InputEvent::paste);
        EXPECT_EQ(got[1].ev.text, "one\r\ntwo \xc3\xa9 \x1b[A");  // no keys inside a paste
        EXPECT_EQ(keyName(got[2].ev.keyCode, got[2].ev.shift), "y");
    }
    // Outside a UTF-8 locale the bytes pass unchanged.
    InputDecoder raw(50, TextKind::bytes);
    DecodeResult r = raw.decode("\x1b[200~\xe9\x1b[201~", 0);
    EXPECT_EQ(r.ev.text, "\xe9");
    // A paste whose end never comes ends after a long silence, not at the Escape delay.
    std::string_view open = "\x1b[200~abc";
    EXPECT_EQ(d.decode(open, 100).status, DecodeResult::needMore);
    EXPECT_EQ(d.settleAfterMs(open), InputDecoder::pasteIdleLimitMs);
    r = d.decode(open, InputDecoder::pasteIdleLimitMs);
    ASSERT_EQ(r.status, DecodeResult::event);
    EXPECT_EQ(r.ev.text, "abc");
    EXPECT_EQ(r.consumed, open.size());
}

TEST(InputDecoder, EscapeTimeoutOnAFakeClock) {
    InputDecoder d;
    EXPECT_EQ(d.decode("\x1b", 0).status, DecodeResult::needMore);
    EXPECT_EQ(d.decode("\x1b", 49).status, DecodeResult::needMore);
    EXPECT_EQ(d.settleAfterMs("\x1b"), 50);
    DecodeResult r = d.decode("\x1b", 50);
    ASSERT_EQ(r.status, DecodeResult::event);
    EXPECT_EQ(r.ev.keyCode, keyEsc);
    EXPECT_EQ(r.consumed, 1u);

    InputDecoder slow(300);
    EXPECT_EQ(slow.decode("\x1b", 299).status, DecodeResult::needMore);
    EXPECT_EQ(slow.decode("\x1b", 300).ev.keyCode, keyEsc);

    // Settling what a pause cut short: ESC [ and ESC O are Alt keys, longer fragments vanish.
    EXPECT_EQ(keyNames(decodeAll(d, "\x1b[", 50)), (std::vector<std::string>{"Alt+["}));
    EXPECT_EQ(keyNames(decodeAll(d, "\x1bO", 50)), (std::vector<std::string>{"Alt+Shift+O"}));
    EXPECT_EQ(keyNames(decodeAll(d, "\x1b[1;5", 50)), (std::vector<std::string>{"(ignored)"}));
    EXPECT_EQ(keyNames(decodeAll(d, "\x1b\x1b", 50)), (std::vector<std::string>{"Esc", "Esc"}));
    EXPECT_EQ(keyNames(decodeAll(d, "\xc3", 50)), (std::vector<std::string>{"(ignored)"}));
    EXPECT_EQ(d.decode("\x1b\x1b", 10).status, DecodeResult::needMore);
    // Esc typed before another key in one read stays Esc only after the pause; together they
    // are Alt with the key.
    EXPECT_EQ(keyNames(decodeAll(d, "\x1b\x1bx", 0)), (std::vector<std::string>{"Esc", "Alt+X"}));
}

TEST(InputDecoder, UnknownSequencesAreSwallowedWhole) {
    InputDecoder d;
    struct {
        std::string_view bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"\x1b[99~a", {"(ignored)", "a"}},
        {"\x1b[?1;2cb", {"(ignored)", "b"}},           // a device-attributes answer
        {"\x1b[I\x1b[O", {"(ignored)", "(ignored)"}},  // focus in and out
        {"\x1b[1;5Xz", {"(ignored)", "z"}},
        {"\x1bOZq", {"(ignored)", "q"}},
        {"\x1b[12\rx", {"(ignored)", "Enter", "x"}},  // cut by a control byte
        {"\x1b[\x7f", {"Alt+[", "Backspace"}},
        {"\x1b[1 q", {"(ignored)"}},  // intermediate byte
        {"\x1b[[5", {"(ignored)", "5"}},
        {"\xc2\xa7", {"0x0000"}},  // a control glyph's character, never Ctrl+U
        {"\xff\x80z", {"(ignored)", "(ignored)", "z"}},
        {"\xe2\x82z", {"(ignored)", "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printableBytes(c.bytes));
        EXPECT_EQ(keyNames(decodeAll(d, c.bytes)), c.names);
    }
    // A runaway parameter string is cut off rather than held for ever.
    std::string longSeq = "\x1b[" + std::string(200, '1');
    DecodeResult r = d.decode(longSeq, 0);
    EXPECT_EQ(r.status, DecodeResult::ignored);
    EXPECT_GT(r.consumed, 2u);
}

// A mode report (the answer to DECRQM) comes out of the key stream as a report, never a key.
TEST(InputDecoder, ModeReportsAreTakenOutOfTheKeys) {
    InputDecoder d;
    struct {
        std::string_view bytes;
        int mode, value;
    } cases[] = {{"\x1b[?69;2$y", 69, 2},
                 {"\x1b[?69;1$y", 69, 1},
                 {"\x1b[?69;0$y", 69, 0},
                 {"\x1b[?2004;4$y", 2004, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(printableBytes(c.bytes));
        DecodeResult r = d.decode(std::string(c.bytes) + "a", 0);
        ASSERT_EQ(r.status, DecodeResult::report);
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.modeValue, c.value);
        for (std::size_t i = 1; i < c.bytes.size(); ++i)
            EXPECT_EQ(d.decode(c.bytes.substr(0, i), 0).status, DecodeResult::needMore)
                << "prefix " << i;
    }
    EXPECT_EQ(d.decode("\x1b[?69$y", 0).status, DecodeResult::ignored);  // no value: swallowed
}

TEST(InputDecoder, TextOutsideUtf8PassesAsBytes) {
    InputDecoder d(50, TextKind::bytes);
    DecodeResult r = d.decode("\xe9", 0);
    ASSERT_EQ(r.status, DecodeResult::event);
    EXPECT_EQ(r.ev.keyCode, 0x00E9);
    r = d.decode("\x1b\xe9", 0);
    EXPECT_EQ(r.ev.keyCode, 0x00E9);
    EXPECT_EQ(r.ev.shift, shiftAlt);
}

TEST(InputDecoder, TerminalDescriptionKeysTakePrecedence) {
    InputDecoder d;
    EXPECT_TRUE(d.addKey("\x1b[1;5D", namedKey(NamedKey::left), shiftCtrl));
    EXPECT_TRUE(d.addKey("\x1b[E", namedKey(NamedKey::pad5)));
    EXPECT_TRUE(d.addKey("\x1bOl", namedKey(NamedKey::f11)));
    EXPECT_TRUE(d.addKey("\x08", namedKey(NamedKey::backspace)));
    // Single bytes: a control, a letter, a UTF-8 lead byte, and one given twice (the last wins).
    EXPECT_TRUE(d.addKey("q", namedKey(NamedKey::f2)));
    EXPECT_TRUE(d.addKey("\xc3", namedKey(NamedKey::f3)));
    EXPECT_TRUE(d.addKey("\x7f", namedKey(NamedKey::f4)));
    EXPECT_TRUE(d.addKey("\x7f", namedKey(NamedKey::del)));
    expectKey(d, "\x1b[E", "Pad5");
    expectKey(d, "\x1bOl", "F11");
    expectKey(d, "\x1b\x1bOl", "Alt+F11");
    expectKey(d, "\x08", "Backspace");
    expectKey(d, "q", "F2");
    expectKey(d, "\xc3", "F3");
    expectKey(d, "\x7f", "Del");
    expectKey(d, "p", "p");
    for (std::string_view bad : {"", "\x1b", "ab", "\x1b[1;5", "\x1b[1;5DD", "\x1bx", "\x1b[200~"})
        EXPECT_FALSE(d.addKey(bad, namedKey(NamedKey::up))) << printableBytes(bad);
}

TEST(InputDecoder, PrintableForms) {
    EXPECT_EQ(printableBytes("\x1b[1;5D\r\x7f\\^\xe9"), "\\e[1;5D^M^?\\\\\\^\\xE9");
    InputEvent k;
    k.keyCode = 0x250B;
    k.shift = shiftCtrl;
    EXPECT_EQ(describeEvent(k), "key Ctrl+K 0x250B shift=04");
    InputEvent m;
    m.kind = InputEvent::mouseMove;
    m.buttons = buttonLeft;
    m.where = {3, 4};
    EXPECT_EQ(describeEvent(m), "mouseMove buttons=1 at 3,4 shift=00");
}

// Random and truncated byte strings: nothing crashes, every call consumes bytes or asks for
// more, and a settled call always makes progress.
TEST(InputDecoder, SeededRandomBytes) {
    std::mt19937 rng(20240607);
    const std::string pieces[] = {"\x1b", "[",    "O",    "<",    ";",    "1",         "5",
                                  "~",    "M",    "m",    "A",    "\x7f", "\x1b[200~", "\x1b[201~",
                                  "\xc3", "\xa9", "\xe2", "\x80", "[",    "2"};
    InputDecoder decoders[] = {InputDecoder(), InputDecoder(0), InputDecoder(50, TextKind::bytes)};
    decoders[0].addKey("\x1b[[Z", namedKey(NamedKey::f12));
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        int n = static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0)
                bytes += static_cast<char>(rng() % 256);
            else
                bytes += pieces[rng() % std::size(pieces)];
        }
        for (const auto& d : decoders) {
            std::string_view rest = bytes;
            int guard = 0;
            while (!rest.empty()) {
                int idle = (rng() % 2) ? 0 : 5000;
                DecodeResult r = d.decode(rest, idle);
                if (r.status == DecodeResult::needMore) {
                    ASSERT_LT(idle, 5000) << printableBytes(rest);
                    ASSERT_EQ(r.consumed, 0u);
                    ASSERT_LT(++guard, 1000);
                    continue;  // truncated input: the settle time must resolve it
                }
                ASSERT_GT(r.consumed, 0u);
                ASSERT_LE(r.consumed, rest.size());
                rest.remove_prefix(r.consumed);
                ASSERT_LT(++guard, 1000);
            }
        }
    }
}

}  // namespace
}  // namespace platform
