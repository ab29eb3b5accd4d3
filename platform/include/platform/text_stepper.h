#pragma once
// One idea of a character for every text lorapad holds or shows, whichever of the two kinds it
// is. In a byte text every byte is a character of its own: one cell, shown as its
// code-page-437 glyph. In a UTF-8 text a well-formed sequence is one code point, and every other
// byte is a character exactly as in a byte text (a stray byte). A character is a code point or
// such a byte with the combining marks after it, at most maxMarks of them: a further mark is a
// character of its own, and so is a mark with nothing before it or after a line end (CR or LF),
// which stands on a blank cell and takes marks after it in turn. A byte text has no marks, so
// every byte steps alone.
//
// TextStepper walks any store of bytes by these rules, with the text's kind as its policy for
// bytes from 0x80 up: anything with size(), at(i) giving the byte at i and piece(i, count)
// giving the bytes from i that lie in one piece of memory, such as StringBytes.
// Positions are byte offsets; none of them lies inside a well-formed sequence.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/utf8.h"

namespace platform {

enum class TextKind : std::uint8_t { bytes, utf8 };

// The most combining marks a character takes with it, as in Unicode's stream-safe text format
// (UAX #15): a text of nothing but marks still steps in short characters.
inline constexpr int maxMarks = 30;

// The bytes that mean the same in every text: the tab and the two line ends.
inline constexpr std::uint8_t asciiTab = 9;
inline constexpr std::uint8_t asciiLf = 10;
inline constexpr std::uint8_t asciiCr = 13;

// The kind of the texts that follow the locale (file names, titles, messages, what is typed):
// recorded once at start-up by takeLocaleFromEnvironment (tests set it themselves); a byte
// text until then.
TextKind localeKind();
void setLocaleKind(TextKind kind);
// Takes the program's character type from the environment (setlocale LC_CTYPE "") and records
// the kind of its texts: UTF-8 where its character set is.
TextKind takeLocaleFromEnvironment();

// The kind a loaded text is in a locale of kind `locale`: a UTF-8 text where every byte from
// 0x80 up belongs to a well-formed sequence (an empty text too), otherwise a byte text.
TextKind textKindOf(TextKind locale, std::string_view text);

// One code point of a text, or one byte from 0x80 up that is a character of its own (`byte`,
// with the byte in cp).
struct TextUnit {
    char32_t cp = 0;
    std::uint8_t length = 1;
    bool byte = false;
    bool isMark() const { return !byte && isCombining(cp); }
    bool isLineEnd() const { return cp == asciiCr || cp == asciiLf; }
};

// The cells a character takes, by its first unit: 2 for a wide one, 1 for every other (a tab,
// a control byte and a mark standing alone included).
inline int unitCells(const TextUnit& base) {
    if (base.byte || base.cp < 0x300) return 1;
    const int w = charWidth(base.cp);
    return w == 0 ? 1 : w;
}
// What the first cell of a character shows, by its first unit: a byte's code-page-437 glyph
// (bytes below 0x20 and 0x7F included), a blank under a mark standing alone, U+FFFD for a code
// point that may not be sent to a terminal.
char32_t unitGlyph(const TextUnit& base);

// A character: its first unit, and where the next character starts.
struct TextChar {
    TextUnit base;
    std::size_t end = 0;
};

// A plain character: printable ASCII (0x20-0x7E), one byte and one cell in either kind of
// text, showing its own byte.
inline bool isPlainByte(std::uint8_t b) { return static_cast<std::uint8_t>(b - 0x20) < 0x5F; }
// Whether all eight bytes from b are plain, tested at once: a byte below 0x20 borrows into
// its top bit when 0x20 is taken from it, a byte above 0x7E carries into it when 1 is added
// (a carry out of a byte starts from one flagged already).
inline bool allPlain(const std::uint8_t* b) {
    std::uint64_t w;
    std::memcpy(&w, b, sizeof w);
    constexpr std::uint64_t ones = 0x0101010101010101, tops = 0x8080808080808080;
    return ((((w - 0x20 * ones) & ~w) | (w + ones) | w) & tops) == 0;
}

struct StringBytes {
    std::string_view s;
    std::size_t size() const { return s.size(); }
    std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(s[i]); }
    // The bytes from i (< size()) that lie one after another in memory: here all the rest.
    const std::uint8_t* piece(std::size_t i, std::size_t& count) const {
        count = s.size() - i;
        return reinterpret_cast<const std::uint8_t*>(s.data()) + i;
    }
};

template <class Bytes>
class TextStepper {
public:
    TextStepper(TextKind kind, const Bytes& bytes) : kind_(kind), bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    TextKind kind() const { return kind_; }
    // The bytes from `pos` (< size()) that lie in one piece of memory, and how many there are.
    const std::uint8_t* piece(std::size_t pos, std::size_t& count) const {
        return bytes_.piece(pos, count);
    }

    // The unit at `pos` (< size()).
    TextUnit unitAt(std::size_t pos) const {
        const std::uint8_t b = bytes_.at(pos);
        if (b < 0x80) return {b, 1, false};
        if (kind_ == TextKind::bytes) return {b, 1, true};
        char seq[4];
        std::size_t n = 0;
        for (; n < 4 && pos + n < bytes_.size(); ++n)
            seq[n] = static_cast<char>(bytes_.at(pos + n));
        const Utf8Char c = decodeUtf8(std::string_view(seq, n));
        if (c.length == 0) return {b, 1, true};
        return {c.cp, static_cast<std::uint8_t>(c.length), false};
    }
    // Where the unit holding the byte before `pos` (> 0) starts.
    std::size_t unitBefore(std::size_t pos) const {
        const std::size_t one = pos - 1;
        if (kind_ == TextKind::bytes || !isContinuation(one)) return one;
        // A lead byte never continues a sequence, so the nearest one behind is the only start.
        for (std::size_t j = 2; j <= 4 && j <= pos; ++j) {
            const std::size_t q = pos - j;
            if (isContinuation(q)) continue;
            return q + unitAt(q).length > one ? q : one;
        }
        return one;  // a stray continuation byte
    }

    // The character that starts at `pos` (< size()).
    TextChar charAt(std::size_t pos) const {
        const std::uint8_t b = bytes_.at(pos);
        if (kind_ == TextKind::bytes) return {{b, 1, b >= 0x80}, pos + 1};
        // ASCII with no mark behind it, most of most texts, needs no decoding.
        if (b < 0x80 && (pos + 1 == bytes_.size() || !mayBeMark(pos + 1)))
            return {{b, 1, false}, pos + 1};
        return composedAt(pos);
    }
    // The start of the character after the one at `pos` (pos itself at the end).
    std::size_t next(std::size_t pos) const {
        return pos >= bytes_.size() ? bytes_.size() : charAt(pos).end;
    }
    // The start of the character that holds the byte before `pos` (0 at the start).
    std::size_t prev(std::size_t pos) const {
        if (pos == 0) return 0;
        // A byte of a byte text, or ASCII, is a character's start of its own.
        if (kind_ == TextKind::bytes || bytes_.at(pos - 1) < 0x80) return pos - 1;
        return composedStart(pos);
    }
    // Whether a character starts at `pos`.
    bool startsChar(std::size_t pos) const {
        return pos == 0 || pos >= bytes_.size() || next(prev(pos)) == pos;
    }
    // The end of the run of plain characters (isPlainByte) from the character start `pos`, at
    // most `most` of them: one cell a byte, found a few instructions a byte. A plain byte with
    // a mark after it is no plain character, and ends the run.
    std::size_t plainEnd(std::size_t pos, std::size_t most) const {
        std::size_t end = pos;
        const std::size_t stop = std::min(bytes_.size(), pos + most);
        while (end < stop) {
            std::size_t count = 0;
            const std::uint8_t* b = bytes_.piece(end, count);
            const std::size_t n = std::min(count, stop - end);
            std::size_t k = 0;
            for (; k + 8 <= n && allPlain(b + k); k += 8) {}
            while (k < n && isPlainByte(b[k])) ++k;
            end += k;
            if (k < n) break;
        }
        if (kind_ == TextKind::utf8 && end > pos && end < bytes_.size() && isMarkAt(end)) --end;
        return end;
    }

private:
    // Out of line, so that the loops and steps through a text stay small where it is ASCII.
    [[gnu::noinline]] TextChar composedAt(std::size_t pos) const {
        const TextUnit base = unitAt(pos);
        std::size_t end = pos + base.length;
        if (base.isLineEnd()) return {base, end};
        for (int marks = 0; marks < maxMarks && end < bytes_.size() && isMarkAt(end); ++marks)
            end += unitAt(end).length;
        return {base, end};
    }
    [[gnu::noinline]] std::size_t composedStart(std::size_t pos) const {
        std::size_t q = unitBefore(pos);
        // Back over the marks to the first unit of their run, which takes the first maxMarks
        // of them; each further maxMarks + 1 make a character of their own.
        std::size_t units = 1;
        for (; !followsLineEnd(q) && isMarkAt(q); ++units) q = unitBefore(q);
        for (std::size_t skip = (units - 1) / (maxMarks + 1) * (maxMarks + 1); skip > 0; --skip)
            q += unitAt(q).length;
        return q;
    }
    bool isContinuation(std::size_t pos) const { return (bytes_.at(pos) & 0xC0) == 0x80; }
    // No combining mark has a lead byte below 0xCC (U+0300 is CC 80).
    bool mayBeMark(std::size_t pos) const { return bytes_.at(pos) >= 0xCC; }
    bool followsLineEnd(std::size_t pos) const {
        if (pos == 0) return true;
        const std::uint8_t b = bytes_.at(pos - 1);
        return b == asciiCr || b == asciiLf;
    }
    bool isMarkAt(std::size_t pos) const { return mayBeMark(pos) && unitAt(pos).isMark(); }

    TextKind kind_;
    Bytes bytes_;
};

// The UTF-8 walk is a function of its own, so that the byte walk, in line, keeps to the few
// registers a byte loop needs.
template <class F>
[[gnu::noinline]] decltype(auto) walkUtf8(F& f) {
    return f(std::integral_constant<TextKind, TextKind::utf8>{});
}

// Calls f with the kind as a constant (std::integral_constant): a loop written once over a
// stepper of that kind is compiled for each kind, so that a byte text costs what a plain byte
// loop costs.
template <class F>
[[gnu::always_inline]] inline decltype(auto) forKind(TextKind kind, F&& f) {
    if (kind == TextKind::utf8) return walkUtf8(f);
    return f(std::integral_constant<TextKind, TextKind::bytes>{});
}

inline TextStepper<StringBytes> stepThrough(TextKind kind, std::string_view s) {
    return TextStepper<StringBytes>(kind, StringBytes{s});
}

// `text` of kind `from` as a text of kind `to` holds it: a UTF-8 text takes well-formed
// sequences only, a byte text the code-page-437 byte of each code point that has one, and bytes
// from 0x80 up of a byte text become the UTF-8 of their glyphs; bytes below 0x80 pass as they
// are. False when something was left out.
bool convertText(std::string_view text, TextKind from, TextKind to, std::string& out);
// `text` as it is shown, in UTF-8: a byte that is a character of its own (from 0x80 up in a
// byte text, a stray one in a UTF-8 text) as the UTF-8 of its glyph.
std::string shownAsUtf8(TextKind kind, std::string_view text);

}  // namespace platform
