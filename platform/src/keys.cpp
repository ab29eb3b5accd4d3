/*
 * Converts between key names such as "Ctrl+A", key identities and 16-bit PC key codes, which hold
 * a scan or extended code in the high byte and a character, or 0, in the low byte. parseKeyName
 * strips modifier prefixes, finds the base key and has combineKey choose its code; keyName goes
 * the other way through a table built once from the same code data. Both directions rest on
 * asciiScan and namedCodes, so an entry changed there changes parsing and naming together.
 * Character bytes from 0x80 up are CP437 and appear in names as UTF-8.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/event.h"

namespace platform {

namespace {

// US layout: the scan code of the key that types each ASCII character 0x20..0x7E.
constexpr std::array<std::uint8_t, 95> asciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Codes of a named key: plain, with Shift, with Ctrl, with Alt (0: the PC has none).
struct NamedCodes {
    NamedKey key;
    const char* name;
    // Zero in a modified column makes combineKey fall back to another column.
    std::uint16_t plain, shift, ctrl, alt;
};

// Enter is 0x1C0D, scan code 0x1C with character 0x0D, while keys that type nothing have a zero
// low byte. The names are what keyName prints and parseKeyName reads, so they must stay unique
// without regard to case.
constexpr NamedCodes namedCodes[] = {
    {NamedKey::esc, "Esc", 0x011B, 0, 0, 0},
    {NamedKey::enter, "Enter", 0x1C0D, 0, 0x1C0A, 0},
    {NamedKey::tab, "Tab", 0x0F09, 0x0F00, 0, 0},
    {NamedKey::backspace, "Backspace", 0x0E08, 0, 0, 0x0800},
    {NamedKey::space, "Space", 0x3920, 0, 0, 0x0200},
    {NamedKey::ins, "Ins", 0x5200, 0x0500, 0x0400, 0},
    {NamedKey::del, "Del", 0x5300, 0x0700, 0x0600, 0},
    {NamedKey::home, "Home", 0x4700, 0, 0x7700, 0},
    {NamedKey::end, "End", 0x4F00, 0, 0x7500, 0},
    {NamedKey::pgUp, "PgUp", 0x4900, 0, 0x8400, 0},
    {NamedKey::pgDn, "PgDn", 0x5100, 0, 0x7600, 0},
    {NamedKey::up, "Up", 0x4800, 0, 0, 0},
    {NamedKey::down, "Down", 0x5000, 0, 0, 0},
    {NamedKey::left, "Left", 0x4B00, 0, 0x7300, 0},
    {NamedKey::right, "Right", 0x4D00, 0, 0x7400, 0},
    {NamedKey::f1, "F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {NamedKey::f2, "F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {NamedKey::f3, "F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {NamedKey::f4, "F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {NamedKey::f5, "F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {NamedKey::f6, "F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {NamedKey::f7, "F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {NamedKey::f8, "F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {NamedKey::f9, "F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {NamedKey::f10, "F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {NamedKey::f11, "F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {NamedKey::f12, "F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {NamedKey::pad0, "Pad0", 0x5230, 0, 0, 0},
    {NamedKey::pad1, "Pad1", 0x4F31, 0, 0, 0},
    {NamedKey::pad2, "Pad2", 0x5032, 0, 0, 0},
    {NamedKey::pad3, "Pad3", 0x5133, 0, 0, 0},
    {NamedKey::pad4, "Pad4", 0x4B34, 0, 0, 0},
    {NamedKey::pad5, "Pad5", 0x4C35, 0, 0, 0},
    {NamedKey::pad6, "Pad6", 0x4D36, 0, 0, 0},
    {NamedKey::pad7, "Pad7", 0x4737, 0, 0, 0},
    {NamedKey::pad8, "Pad8", 0x4838, 0, 0, 0},
    {NamedKey::pad9, "Pad9", 0x4939, 0, 0, 0},
    {NamedKey::padDot, "Pad.", 0x532E, 0, 0, 0},
    {NamedKey::padMinus, "Pad-", 0x4A2D, 0, 0, 0},
    {NamedKey::padPlus, "Pad+", 0x4E2B, 0, 0, 0},
};

// Other spellings parseKeyName accepts.
constexpr std::pair<const char*, NamedKey> namedAliases[] = {
    {"Escape", NamedKey::esc},   {"Return", NamedKey::enter}, {"Insert", NamedKey::ins},
    {"Delete", NamedKey::del},   {"PageUp", NamedKey::pgUp},  {"PageDown", NamedKey::pgDn},
    {"BS", NamedKey::backspace},
};

const NamedCodes* codesOf(NamedKey k) {
    for (const auto& c : namedCodes)
        if (c.key == k) return &c;
    return nullptr;
}

bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The four codes of a character key, as for named keys.
NamedCodes charCodes(std::uint8_t ch) {
    NamedCodes c{NamedKey::none, nullptr, charKeyCode(ch), 0, 0, 0};
    if (ch >= 0x20 && ch < 0x7F) {
        std::uint16_t scan = asciiScan[ch - 0x20];
        if (isLetter(ch)) {
            // Ctrl keeps the low five bits of the letter and Alt clears the character: A and a
            // both give 0x1E01 and 0x1E00.
            c.ctrl = static_cast<std::uint16_t>(scan << 8 | (ch & 0x1F));
            c.alt = static_cast<std::uint16_t>(scan << 8);
        } else if (ch == '@' || (ch >= '[' && ch <= '_')) {
            c.ctrl = static_cast<std::uint16_t>(scan << 8 | (ch & 0x1F));
        }
        // Alt with a digit does not follow the scan code rule, so altCode supplies it.
        if (ch >= '0' && ch <= '9') c.alt = altCode(static_cast<char>(ch));
    }
    return c;
}

NamedCodes codesOf(KeyId key) {
    if (key.named == NamedKey::none) return charCodes(key.ch);
    if (const NamedCodes* c = codesOf(key.named)) return *c;
    // A named key without a row yields all zeros, and combineKey then returns code 0.
    return {};
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One UTF-8 code point filling all of s, or none.
std::optional<char32_t> singleCodePoint(std::string_view s) {
    if (s.empty()) return std::nullopt;
    auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len = b0 < 0x80         ? 1
                      : (b0 >> 5) == 6  ? 2
                      : (b0 >> 4) == 14 ? 3
                      : (b0 >> 3) == 30 ? 4
                                        : 0;
    // The lead byte must announce exactly the length of s, so a second character or a cut sequence
    // is refused.
    if (len == 0 || len != s.size()) return std::nullopt;
    // The lead byte gives its payload bits, and each further byte adds six: C3 A9 becomes 3, then
    // 3 << 6 | 0x29, which is 0xE9.
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b & 0x3F);
    }
    return cp;
}

std::optional<KeyId> parseBaseKey(std::string_view base) {
    for (const auto& c : namedCodes)
        if (iequals(base, c.name)) return namedKey(c.key);
    for (const auto& [alias, key] : namedAliases)
        if (iequals(base, alias)) return namedKey(key);
    if (base.size() == 1) {
        auto ch = static_cast<std::uint8_t>(base[0]);
        if (ch == ' ') return namedKey(NamedKey::space);
        if (ch > 0x20 && ch < 0x7F) return charKey(ch);
        return std::nullopt;
    }
    // Characters beyond ASCII need a CP437 byte of 0x80 or above; those mapped to lower bytes are
    // refused, since such a byte would read as a control or ASCII key.
    if (auto cp = singleCodePoint(base); cp && *cp >= 0x80)
        if (auto byte = unicodeToCp437(*cp); byte && *byte >= 0x80) return charKey(*byte);
    return std::nullopt;
}

// Accepts exactly 0x and four digits, the form keyName writes for unknown codes, so the value
// always fits 16 bits.
std::optional<std::uint16_t> parseHexCode(std::string_view s) {
    if (s.size() != 6 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return std::nullopt;
    unsigned value = 0;
    for (char c : s.substr(2)) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                            : -1;
        if (d < 0) return std::nullopt;
        value = value << 4 | static_cast<unsigned>(d);
    }
    return static_cast<std::uint16_t>(value);
}

struct Reverse {
    KeyId key;
    // Modifier bits that the code itself stands for, which keyName adds even when the caller's
    // shift state lacks them.
    std::uint8_t implied = 0;
};

// Every code a key combination gives, mapped back to the key and the modifiers it implies;
// plain codes take precedence so that a code names the simplest combination.
const std::unordered_map<std::uint16_t, Reverse>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<std::uint16_t, Reverse> t;
        auto addAll = [&t](KeyId key, const NamedCodes& c, int pass) {
            std::uint16_t code = pass == 0   ? c.plain
                                 : pass == 1 ? c.shift
                                 : pass == 2 ? c.ctrl
                                             : c.alt;
            std::uint8_t implied = pass == 0   ? 0
                                   : pass == 1 ? shiftLeft
                                   : pass == 2 ? shiftCtrl
                                               : shiftAlt;
            // Zero in the Shift, Ctrl and Alt columns means there is no code, so it gets no entry.
            if (code != 0 || (pass == 0 && key.named != NamedKey::none))
                t.emplace(code, Reverse{key, implied});
        };
        // emplace keeps the first entry for a code, so the order of passes and loops is the
        // precedence. With the passes innermost, a modified code of one key could displace another
        // key's plain code.
        for (int pass = 0; pass < 4; ++pass) {
            for (const auto& c : namedCodes) addAll(namedKey(c.key), c, pass);
            // Upper-case letters first, so Ctrl and Alt codes name the letter in upper case.
            for (int ch = 'A'; ch <= 'Z'; ++ch)
                addAll(charKey(static_cast<std::uint8_t>(ch)),
                       charCodes(static_cast<std::uint8_t>(ch)), pass);
            // Upper-case letters come round again and are ignored as duplicates; lower-case ones
            // add just their plain codes, as their Ctrl and Alt codes are already taken.
            for (int ch = 0x21; ch < 0x7F; ++ch)
                addAll(charKey(static_cast<std::uint8_t>(ch)),
                       charCodes(static_cast<std::uint8_t>(ch)), pass);
            if (pass == 0)
                for (int ch = 0x80; ch < 0x100; ++ch)
                    t.emplace(static_cast<std::uint16_t>(ch),
                              Reverse{charKey(static_cast<std::uint8_t>(ch)), 0});
        }
        return t;
    }();
    return table;
}

std::string baseName(KeyId key) {
    if (key.named != NamedKey::none) {
        const NamedCodes* c = codesOf(key.named);
        return c ? c->name : "?";
    }
    if (key.ch >= 0x80) return cp437ToUtf8(key.ch);
    return std::string(1, static_cast<char>(key.ch));
}

// A fixed order, and one Shift+ for either Shift key, give a combination a single spelling;
// parseKeyName accepts any order.
std::string modifierPrefix(std::uint8_t mods) {
    std::string s;
    if (mods & shiftCtrl) s += "Ctrl+";
    if (mods & shiftAlt) s += "Alt+";
    if (mods & shiftAny) s += "Shift+";
    return s;
}

}  // namespace

// Zero for space as well as for characters outside printable ASCII, although asciiScan has an
// entry for space.
std::uint8_t scanCodeOf(char c) {
    auto ch = static_cast<unsigned char>(c);
    return (ch > 0x20 && ch < 0x7F) ? asciiScan[ch - 0x20] : 0;
}

std::uint16_t altCode(char c) {
    auto ch = static_cast<unsigned char>(c);
    if (isLetter(ch)) return static_cast<std::uint16_t>(scanCodeOf(c) << 8);
    // Digits 1 to 9 step the high byte by one: 3 gives keyAlt1 + 0x0200. The same step would put 0
    // below keyAlt1, so it has its own value.
    if (c >= '1' && c <= '9') return static_cast<std::uint16_t>(keyAlt1 + ((c - '1') << 8));
    if (c == '0') return 0x8100;
    return 0;
}

// Inverts altCode by trying each letter and digit; letters come back in upper case, so 0x1E00
// gives A. A nonzero low byte is a character, which no Alt code carries.
char altCodeLetter(std::uint16_t keyCode) {
    if ((keyCode & 0xFF) != 0) return 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (altCode(c) == keyCode) return c;
    for (char c = '0'; c <= '9'; ++c)
        if (altCode(c) == keyCode) return c;
    return 0;
}

// Control characters that have keys of their own are settled first; otherwise 0x08 would come out
// as Ctrl+H.
std::uint16_t charKeyCode(std::uint8_t ch) {
    switch (ch) {
        case 0x08: return keyBack;
        case 0x09: return keyTab;
        case 0x0D: return keyEnter;
        case 0x1B: return keyEsc;
        case 0x20: return keySpace;
        default: break;
    }
    // 1 to 26 are Ctrl with A to Z: 0x01 finds A's scan code 0x1E and gives 0x1E01.
    if (ch >= 0x01 && ch <= 0x1A)
        return static_cast<std::uint16_t>(asciiScan['A' + ch - 1 - 0x20] << 8 | ch);
    if (ch >= 0x1C && ch <= 0x1F)
        return static_cast<std::uint16_t>(asciiScan['@' + ch - 0x20] << 8 | ch);
    if (ch > 0x20 && ch < 0x7F) return static_cast<std::uint16_t>(asciiScan[ch - 0x20] << 8 | ch);
    // 0, 0x7F and bytes from 0x80 up stay without a scan code.
    return ch;
}

NamedKey functionKey(int n) {
    if (n < 1 || n > 12) return NamedKey::none;
    // Needs f1 to f12 to be consecutive in the enum.
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
}

KeyName combineKey(KeyId key, std::uint8_t modifiers) {
    if (key.named == NamedKey::none && key.ch == ' ') key = namedKey(NamedKey::space);
    NamedCodes c = codesOf(key);
    bool shift = modifiers & shiftAny, ctrl = modifiers & shiftCtrl, alt = modifiers & shiftAlt;
    std::uint8_t state =
        static_cast<std::uint8_t>((modifiers & ~shiftAny) | (shift ? shiftLeft : 0));
    std::uint16_t code = 0;
    // Shift affects the code only when alone, and Ctrl goes before Alt. Ctrl+Shift+F1 gives 0x5E00
    // with Shift kept in the state, and Shift+Home, having no code of its own, gives the plain
    // 0x4700.
    if (shift && !ctrl && !alt) code = c.shift;
    if (code == 0 && ctrl) code = c.ctrl;
    if (code == 0 && alt) code = c.alt;
    if (code == 0) code = c.plain;
    return {code, state};
}

std::optional<KeyName> parseKeyName(std::string_view name) {
    std::uint8_t mods = 0;
    static constexpr std::pair<std::string_view, std::uint8_t> prefixes[] = {
        {"Ctrl+", shiftCtrl}, {"Alt+", shiftAlt}, {"Shift+", shiftLeft}};
    // Takes prefixes in any order until none matches, refusing a repeated one. Something must
    // remain after a prefix, so "Ctrl++" is Ctrl with the plus key.
    for (bool found = true; found && name.size() > 1;) {
        found = false;
        for (const auto& [prefix, bit] : prefixes) {
            if (name.size() > prefix.size() && iequals(name.substr(0, prefix.size()), prefix)) {
                if (mods & bit) return std::nullopt;
                mods |= bit;
                name.remove_prefix(prefix.size());
                found = true;
            }
        }
    }
    // A raw code is taken as written: the modifiers go into the state and select no other code.
    if (auto raw = parseHexCode(name)) return KeyName{*raw, mods};
    auto key = parseBaseKey(name);
    if (!key) return std::nullopt;
    return combineKey(*key, mods);
}

std::string keyName(std::uint16_t keyCode, std::uint8_t shift) {
    std::uint8_t mods = shift & (shiftAny | shiftCtrl | shiftAlt);
    const auto& table = reverseTable();
    auto it = table.find(keyCode);
    if (it == table.end()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", keyCode);
        return modifierPrefix(mods) + hex;
    }
    // 0x1E01 with no shift state gives "Ctrl+A", as the table supplies Ctrl. Combining the bits
    // keeps it from appearing twice when the state has it too.
    return modifierPrefix(mods | it->second.implied) + baseName(it->second.key);
}

}  // namespace platform
