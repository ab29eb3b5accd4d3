/*
 * Holds one process-wide text kind, taken from the character set of the locale, and converts text
 * between single CP437 bytes and UTF-8. Conversions walk the input unit by unit through
 * stepThrough, where a unit flagged as byte stands for one CP437 character and not for a decoded
 * code point.
 */
#include "platform/text_stepper.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/cp437.h"

namespace platform {
namespace {

TextKind locale = TextKind::bytes;

// What a code point that may not be sent to a terminal shows as.
constexpr char32_t standIn = 0xFFFD;

}  // namespace

TextKind localeKind() { return locale; }
void setLocaleKind(TextKind kind) { locale = kind; }

TextKind takeLocaleFromEnvironment() {
    // nl_langinfo reports on the locale now in force, so the environment's LC_CTYPE has to be
    // adopted first.
    std::setlocale(LC_CTYPE, "");
    const char* cs = nl_langinfo(CODESET);
    const bool utf8 = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
    setLocaleKind(utf8 ? TextKind::utf8 : TextKind::bytes);
    return locale;
}

// One malformed sequence makes the whole text count as bytes; kinds are not mixed within a text.
TextKind textKindOf(TextKind localeText, std::string_view text) {
    return localeText == TextKind::utf8 && isWellFormedUtf8(text) ? TextKind::utf8
                                                                  : TextKind::bytes;
}

char32_t unitGlyph(const TextUnit& base) {
    if (base.byte || base.cp < 0x80) return cp437ToUnicode(static_cast<std::uint8_t>(base.cp));
    if (base.isMark()) return U' ';
    return isPrintable(base.cp) ? base.cp : standIn;
}

// Appends to out and leaves its earlier content alone. A false result means some units were
// dropped, but the rest has still been appended. From UTF-8 to bytes, U+00E9 becomes the single
// byte 0x82.
bool convertText(std::string_view text, TextKind from, TextKind to, std::string& out) {
    if (from == TextKind::bytes && to == TextKind::bytes) {
        out.append(text);
        return true;
    }
    if (from == TextKind::bytes) {
        out += shownAsUtf8(from, text);
        return true;
    }
    bool whole = true;
    const auto units = stepThrough(TextKind::utf8, text);
    for (std::size_t i = 0; i < text.size();) {
        const TextUnit u = units.unitAt(i);
        if (u.byte) {
            whole = false;  // a stray byte has no place in either kind
        } else if (to == TextKind::utf8 || u.cp < 0x80) {
            out.append(text.substr(i, u.length));
        } else if (const auto b = unicodeToCp437(u.cp)) {
            out += static_cast<char>(*b);
        } else {
            whole = false;
        }
        i += u.length;
    }
    return whole;
}

std::string shownAsUtf8(TextKind kind, std::string_view text) {
    std::string out;
    // Only a lower bound, since one CP437 byte can become two or three bytes of UTF-8.
    out.reserve(text.size());
    const auto units = stepThrough(kind, text);
    for (std::size_t i = 0; i < text.size();) {
        const TextUnit u = units.unitAt(i);
        if (u.byte)
            appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(u.cp)));
        else
            out.append(text.substr(i, u.length));
        i += u.length;
    }
    return out;
}

}  // namespace platform
