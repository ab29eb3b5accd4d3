/*
 * Builds display text in two independent ways. formatText fills placeholders from a list of
 * arguments, and escapeControls rewrites control characters as visible backslash sequences while
 * keeping printable text as it is.
 */
#include "platform/format.h"

namespace platform {

std::string formatText(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size()) {
            char k = fmt[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            // The argument's own type decides how it prints, so %d and %s are interchangeable.
            // Once the arguments run out, or after an unknown letter, the percent sign is copied
            // as it stands: "%d/%d" with the single argument 3 gives "3/%d".
            if ((k == 'd' || k == 's') && next < args.size()) {
                const FormatArg& a = args[next++];
                if (auto* n = std::get_if<long>(&a))
                    out += std::to_string(*n);
                else
                    out += std::get<std::string>(a);
                ++i;
                continue;
            }
        }
        out += fmt[i];
    }
    return out;
}

namespace {

// Writes the low eight bits as two digits: 0x9B gives "\x9b".
void appendHex(std::string& out, unsigned value) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[(value >> 4) & 0xF];
    out += digits[value & 0xF];
}

}  // namespace

std::string escapeControls(std::string_view text, TextKind kind) {
    std::string out;
    out.reserve(text.size());
    const auto units = stepThrough(kind, text);
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Non-ASCII text is taken a whole unit at a time, so a multibyte character is neither
        // split nor escaped byte by byte.
        if (b >= 0x80) {
            const TextUnit u = units.unitAt(i);
            if (u.byte || u.cp < 0xA0)
                appendHex(out, static_cast<unsigned>(u.cp));  // a byte of its own, or a C1 control
            else
                out.append(text.substr(i, u.length));
            i += u.length;
            continue;
        }
        switch (b) {
            case 0x1B: out += "\\e"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            // Doubled, so a real backslash cannot be mistaken for the start of an escape.
            case '\\': out += "\\\\"; break;
            default:
                if (b < 0x20 || b == 0x7F)
                    appendHex(out, b);
                else
                    out += static_cast<char>(b);
        }
        ++i;
    }
    return out;
}

}  // namespace platform
