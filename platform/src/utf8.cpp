/*
 * Encodes and strictly decodes UTF-8, and answers questions about single code points such as
 * width, case and class. scanUtf8 does the decoding, and the simpler decodeUtf8 and
 * isWellFormedUtf8 are built on it. Beyond the low ranges the width, case and class answers come
 * from the C library under one shared C.UTF-8 locale, with a plain fallback when that locale
 * cannot be created.
 */
#include "platform/utf8.h"

#include <locale.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace platform {
namespace {

// wcwidth follows LC_CTYPE; widths must not depend on which locale the program runs in.
locale_t utf8Ctype() {
    // Created on the first call and kept for the life of the process. It is null where the system
    // lacks this locale, so callers check it.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

int libraryWidth(char32_t cp) {
    locale_t loc = utf8Ctype();
    if (!loc) return 1;
    // wcwidth takes no locale argument, so the calling thread's locale is switched for this one
    // call and must be put back.
    locale_t old = uselocale(loc);
    int w = wcwidth(static_cast<wchar_t>(cp));
    uselocale(old);
    return w;
}

}  // namespace

// Each trailing byte carries six bits: U+20AC becomes E2 82 AC. Surrogates and values above
// 0x10FFFF are not rejected here, so the caller must keep them out.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text must not be empty, since the first byte is read unchecked. cutShort says the text ended
// inside a sequence, which more input might complete, while illFormed says a wrong byte or value
// was met.
Utf8Scan scanUtf8(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return {Utf8Scan::wellFormed, b0, 1};
    int len;
    char32_t cp;
    char32_t min;
    // C0 and C1 are left out because they could only encode values below 0x80 in two bytes, and
    // lead bytes above F4 would exceed 0x10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {};
    }
    for (int k = 1; k < len; ++k) {
        if (static_cast<std::size_t>(k) >= s.size()) return {Utf8Scan::cutShort, 0, k};
        const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return {Utf8Scan::illFormed, 0, k};
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms: E0 80 AF decodes to 0x2F, which is below the 0x800 that three bytes
    // must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {Utf8Scan::illFormed, 0, len};
    return {Utf8Scan::wellFormed, cp, len};
}

Utf8Char decodeUtf8(std::string_view s) {
    if (s.empty()) return {};
    const Utf8Scan c = scanUtf8(s);
    return c.kind == Utf8Scan::wellFormed ? Utf8Char{c.cp, c.length} : Utf8Char{};
}

bool isWellFormedUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        Utf8Char c = decodeUtf8(s.substr(i));
        if (c.length == 0) return false;
        i += static_cast<size_t>(c.length);
    }
    return true;
}

int charWidth(char32_t cp) {
    if (cp < 0x300) return 1;
    int w = libraryWidth(cp);
    // wcwidth gives -1 for what it holds unprintable, and such a code point still counts as one
    // cell.
    return w < 0 ? 1 : w;
}

bool isPrintable(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) return false;
    return true;
}

char32_t foldCase(char32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp;
    locale_t loc = utf8Ctype();
    if (!loc) return cp;
    auto wc = static_cast<wint_t>(cp);
    // Going up and then down joins lower-case variants: final sigma and ordinary sigma share one
    // capital, so both fold to the ordinary one.
    return static_cast<char32_t>(towlower_l(towupper_l(wc, loc), loc));
}

bool isAlphanumeric(char32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
    locale_t loc = utf8Ctype();
    return loc && iswalnum_l(static_cast<wint_t>(cp), loc);
}

}  // namespace platform
