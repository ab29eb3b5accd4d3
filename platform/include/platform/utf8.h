#pragma once
// UTF-8 as texts and file names use it: a well-formed sequence is the shortest form of a code
// point up to U+10FFFF that is not a surrogate. Widths are the C library's.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

void appendUtf8(std::string& out, char32_t cp);

struct Utf8Char {
    char32_t cp = 0;
    int length = 0;  // bytes taken; 0 where no well-formed sequence starts
};
// The character at the start of `s` (ASCII included).
Utf8Char decodeUtf8(std::string_view s);

// The start of `s` (not empty) as input that may still be arriving reads it.
struct Utf8Scan {
    enum Kind : std::uint8_t {
        wellFormed,  // a character: `cp`, in `length` bytes
        cutShort,    // all `length` bytes there are begin a sequence that more bytes may end
        illFormed,   // the first `length` bytes make no character: a byte that starts none, a
                     // lead with the continuation bytes that followed it, or a whole sequence
                     // that is overlong, a surrogate or above U+10FFFF
    };
    Kind kind = illFormed;
    char32_t cp = 0;
    int length = 1;
};
Utf8Scan scanUtf8(std::string_view s);
bool isWellFormedUtf8(std::string_view s);

// Cells a character takes: 2 for wide ones, 0 for combining marks and other zero-width
// characters, 1 for everything else (controls and unassigned code points included).
int charWidth(char32_t cp);
// A combining mark, drawn in the cell of the character before it.
inline bool isCombining(char32_t cp) { return cp >= 0x300 && charWidth(cp) == 0; }
// Whether a code point may be sent to a terminal as it is (no C0/C1 control, DEL or
// non-character).
bool isPrintable(char32_t cp);

// The simple case mapping used to compare letters without their case (é and É fold alike),
// whatever the process locale.
char32_t foldCase(char32_t cp);
// A letter or digit of any script.
bool isAlphanumeric(char32_t cp);

}  // namespace platform
