/*
 * Turns raw terminal input bytes into key, mouse, paste and mode-report results, one step per
 * decode call. A caller passes its pending bytes and how long input has been idle, and drops the
 * consumed count before the next call. Plain text goes through decodeText. Input starting with ESC
 * goes through decodeEscape, which measures a sequence with scanSequence, then tries the paste
 * marker, the keys added with addKey, and the built-in rules of interpret. A key stays split into
 * key and modifiers until decode joins them with combineKey. Decoding changes no decoder state, so
 * on needMore the caller must keep the bytes and pass them again.
 */
#include "platform/input_decoder.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/event.h"
#include "platform/utf8.h"

namespace platform {

namespace {

constexpr char esc = '\x1b';
constexpr std::string_view pasteBegin = "\x1b[200~";
constexpr std::string_view pasteEnd = "\x1b[201~";
// Longest parameter run accepted in one sequence; real keys and mouse reports are far shorter.
constexpr std::size_t maxSequence = 48;

// The three ranges do not overlap and together cover 0x20 to 0x7E. A control byte, 0x7F or a byte
// above it therefore ends a scan as broken.
bool isParam(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The extent of an ESC [ or ESC O sequence at the start of `b`.
struct Extent {
    enum Kind { complete, incomplete, broken } kind;
    std::size_t length;  // complete: the sequence; broken: the bytes before the offending one
};

// Needs at least two bytes, because b[1] is read unchecked. A complete length may be shorter than
// the input; what follows the sequence is left for later calls.
Extent scanSequence(std::string_view b) {
    const bool csi = b[1] == '[';
    std::size_t i = 2;
    const std::size_t n = b.size();
    if (csi && n > 2 && b[2] == '[') {  // Linux console function keys: ESC [ [ A .. E
        if (n == 3) return {Extent::incomplete, n};
        return isFinal(static_cast<unsigned char>(b[3])) ? Extent{Extent::complete, 4}
                                                         : Extent{Extent::broken, 3};
    }
    while (i < n && isParam(static_cast<unsigned char>(b[i]))) ++i;
    // A mode report such as ESC [ ? 7 ; 1 $ y starts with '?', so the digit test below does not
    // end it at '$', and the '$' is scanned as an intermediate.
    std::size_t paramEnd = i;
    // rxvt ends Shift+editing keys with '$', an intermediate byte elsewhere: ESC [ 2 $
    if (csi && i < n && b[i] == '$' && i > 2 && b[2] >= '0' && b[2] <= '9')
        return {Extent::complete, i + 1};
    while (i < n && isIntermediate(static_cast<unsigned char>(b[i]))) ++i;
    // This test comes before the one for incomplete input, so an endless run of parameters is
    // dropped instead of waited on. The count includes the two introducer bytes.
    if (i > maxSequence) return {Extent::broken, i};
    if (i == n) return {Extent::incomplete, n};
    if (!isFinal(static_cast<unsigned char>(b[i]))) return {Extent::broken, i};
    // Only a bare ESC [ M has raw bytes behind it. In ESC [ < 0 ; 5 ; 5 M the M follows parameters
    // and is an ordinary final byte.
    if (csi && b[i] == 'M' && paramEnd == 2 && i == 2) {  // X10 mouse: three raw bytes follow
        if (n < 6) return {Extent::incomplete, n};
        return {Extent::complete, 6};
    }
    return {Extent::complete, i + 1};
}

// Modifier parameter of the xterm convention: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::uint8_t modifiersOf(int param) {
    // Parameter 6 gives bits 5, which is Shift and Ctrl; 0 and 1 mean no modifier. Meta is folded
    // into Alt.
    if (param < 2) return 0;
    int bits = (param - 1) & 0x0F;
    std::uint8_t m = 0;
    if (bits & 1) m |= shiftLeft;
    if (bits & (2 | 8)) m |= shiftAlt;
    if (bits & 4) m |= shiftCtrl;
    return m;
}

struct Params {
    char marker = 0;  // '<', '=', '>' or '?' before the numbers
    std::vector<int> values;
    bool valid = true;
};

// "<0;10;5" gives marker '<' and {0, 10, 5}, "1:3;5" gives {1, 5}, and "5;" gives {5, 0}, since a
// blank field counts as 0. An empty string gives no values at all, which lets callers tell a
// missing parameter from a zero. An unexpected character clears valid, and callers then drop the
// sequence.
Params parseParams(std::string_view s) {
    Params p;
    if (!s.empty() && (s[0] == '<' || s[0] == '=' || s[0] == '>' || s[0] == '?')) {
        p.marker = s[0];
        s.remove_prefix(1);
    }
    if (s.empty()) return p;
    int value = 0;
    bool sub = false;  // after ':' the rest of the field is a sub-parameter, not used
    for (char c : s) {
        if (c == ';') {
            p.values.push_back(value);
            value = 0;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9') {
            // Digits stop counting once the value reaches 100000, so it stays at or below 999999
            // and cannot overflow an int.
            if (!sub && value < 100000) value = value * 10 + (c - '0');
        } else {
            p.valid = false;
        }
    }
    p.values.push_back(value);
    return p;
}

std::optional<NamedKey> cursorFinal(char f) {
    switch (f) {
        case 'A': return NamedKey::up;
        case 'B': return NamedKey::down;
        case 'C': return NamedKey::right;
        case 'D': return NamedKey::left;
        case 'H': return NamedKey::home;
        case 'F': return NamedKey::end;
        case 'P': return NamedKey::f1;
        case 'Q': return NamedKey::f2;
        case 'R': return NamedKey::f3;
        case 'S': return NamedKey::f4;
        default: return std::nullopt;
    }
}

// CSI n ~ : VT220 editing keys and function keys (xterm, screen, tmux, Linux, rxvt).
std::optional<KeyId> tildeKey(int n) {
    // The codes skip 16 and 22, so the offset grows by one after each gap: 15 is F5, 17 is F6, 21
    // is F10 and 23 is F11.
    switch (n) {
        case 1:
        case 7: return namedKey(NamedKey::home);
        case 2: return namedKey(NamedKey::ins);
        case 3: return namedKey(NamedKey::del);
        case 4:
        case 8: return namedKey(NamedKey::end);
        case 5: return namedKey(NamedKey::pgUp);
        case 6: return namedKey(NamedKey::pgDn);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return namedKey(functionKey(n - 10));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return namedKey(functionKey(n - 11));
        case 23:
        case 24: return namedKey(functionKey(n - 12));
        default: return std::nullopt;
    }
}

// Linux console and rxvt send Shift+F3..F10 as the codes past F12.
std::optional<int> shiftedFunctionKey(int n) {
    switch (n) {
        case 25: return 3;
        case 26: return 4;
        case 28: return 5;
        case 29: return 6;
        case 31: return 7;
        case 32: return 8;
        case 33: return 9;
        case 34: return 10;
        default: return std::nullopt;
    }
}

// The key of a character code in modifyOtherKeys and CSI u reports.
std::optional<KeyId> keyOfCodePoint(int cp) {
    // Codes 8, 9 and 13 must be caught here, before the range 1 to 26 below turns them into the
    // letters h, i and m. No Ctrl is added for that range; the modifiers come from the report's
    // own parameter.
    switch (cp) {
        case 8:
        case 127: return namedKey(NamedKey::backspace);
        case 9: return namedKey(NamedKey::tab);
        case 13: return namedKey(NamedKey::enter);
        case 27: return namedKey(NamedKey::esc);
        case 32: return namedKey(NamedKey::space);
        default: break;
    }
    if (cp > 0x20 && cp < 0x7F) return charKey(static_cast<std::uint8_t>(cp));
    if (cp >= 1 && cp <= 26) return charKey(static_cast<std::uint8_t>('a' + cp - 1));
    // Past ASCII, only characters with a code-page-437 byte yield a key; the others give nullopt
    // and the report is skipped.
    if (cp >= 0x80 && cp <= 0x10FFFF)
        if (auto b = unicodeToCp437(static_cast<char32_t>(cp))) return charKey(*b);
    return std::nullopt;
}

// SS3 finals of the application keypad.
std::optional<KeyId> keypadFinal(char f) {
    switch (f) {
        case 'w': return namedKey(NamedKey::pad7);
        case 'x': return namedKey(NamedKey::pad8);
        case 'y': return namedKey(NamedKey::pad9);
        case 'm': return namedKey(NamedKey::padMinus);
        case 't': return namedKey(NamedKey::pad4);
        case 'u': return namedKey(NamedKey::pad5);
        case 'v': return namedKey(NamedKey::pad6);
        case 'k': return namedKey(NamedKey::padPlus);
        case 'q': return namedKey(NamedKey::pad1);
        case 'r': return namedKey(NamedKey::pad2);
        case 's': return namedKey(NamedKey::pad3);
        case 'p': return namedKey(NamedKey::pad0);
        case 'n': return namedKey(NamedKey::padDot);
        case 'j': return charKey('*');
        case 'o': return charKey('/');
        case 'l': return charKey(',');
        case 'X': return charKey('=');
        case 'M': return namedKey(NamedKey::enter);
        default: return std::nullopt;
    }
}

// The value 3 names no button and gives 0.
std::uint8_t mouseButton(int low) {
    return low == 0 ? buttonLeft : low == 1 ? buttonMiddle : low == 2 ? buttonRight : 0;
}

std::uint8_t mouseShift(int b) {
    std::uint8_t s = 0;
    if (b & 4) s |= shiftLeft;
    if (b & 8) s |= shiftAlt;
    if (b & 16) s |= shiftCtrl;
    return s;
}

}  // namespace

// An intermediate result: a key is kept as key and modifiers, so that an ESC prefix can add Alt.
struct InputDecoder::Step {
    // A default Step means needMore with nothing consumed, which is what more() returns.
    DecodeResult::Status status = DecodeResult::needMore;
    std::size_t consumed = 0;
    bool isKey = false;
    KeyId key;
    std::uint8_t modifiers = 0;
    InputEvent ev;
    int reportMode = 0, reportValue = 0;

    static Step more() { return {}; }
    static Step skip(std::size_t n) {
        Step s;
        s.status = DecodeResult::ignored;
        s.consumed = n;
        return s;
    }
    static Step keyStep(std::size_t n, KeyId k, std::uint8_t mods = 0) {
        Step s;
        s.status = DecodeResult::event;
        s.consumed = n;
        s.isKey = true;
        s.key = k;
        s.modifiers = mods;
        return s;
    }
    static Step eventStep(std::size_t n, InputEvent e) {
        Step s;
        s.status = DecodeResult::event;
        s.consumed = n;
        s.ev = std::move(e);
        return s;
    }
    // Counts the leading ESC as consumed as well. An upper-case letter also gains Shift, so ESC A
    // becomes Alt+Shift+A. Ignored input, mouse events and pastes only have their length changed.
    // It must not be called on a needMore step, whose consumed count has to stay 0.
    Step withAlt() && {
        ++consumed;
        if (isKey) {
            modifiers |= shiftAlt;
            if (key.named == NamedKey::none && key.ch >= 'A' && key.ch <= 'Z')
                modifiers |= shiftLeft;
        } else if (status == DecodeResult::event && ev.kind == InputEvent::key) {
            ev.shift |= shiftAlt;  // a character without a PC code
        }
        return std::move(*this);
    }
};

// A negative delay becomes 0, and with 0 a lone ESC is settled at once, even at an idle time of 0.
InputDecoder::InputDecoder(int escapeDelayMs, TextKind typed)
    : escapeDelay_(escapeDelayMs < 0 ? 0 : escapeDelayMs), typed_(typed) {}

// Accepts one byte other than ESC, or one whole ESC [ or ESC O sequence; anything else returns
// false and changes nothing. Adding the same sequence again replaces its entry.
bool InputDecoder::addKey(std::string_view sequence, KeyId key, std::uint8_t modifiers) {
    if (sequence.empty()) return false;
    if (sequence.size() == 1) {
        if (sequence[0] == esc) return false;
    } else {
        if (sequence[0] != esc || (sequence[1] != '[' && sequence[1] != 'O')) return false;
        // decodeEscape looks up exactly the extent scanSequence finds, so a sequence that is
        // unfinished or has bytes left over could never match.
        Extent e = scanSequence(sequence);
        if (e.kind != Extent::complete || e.length != sequence.size()) return false;
        // The paste marker is tested before the table during decoding, so a key stored under it
        // would never be found.
        if (sequence.substr(0, pasteBegin.size()) == pasteBegin) return false;
    }
    if (sequence.size() == 1)
        byteKeys_[static_cast<unsigned char>(sequence[0])] = Entry{key, modifiers};
    else
        table_[std::string(sequence)] = Entry{key, modifiers};
    return true;
}

// Returns the idle time at which decode stops waiting for these bytes, or -1 when nothing is
// pending. An open paste has its own limit, because its end marker may arrive much later than the
// rest of a key sequence.
int InputDecoder::settleAfterMs(std::string_view bytes) const {
    if (bytes.empty()) return -1;
    if (bytes.substr(0, pasteBegin.size()) == pasteBegin) return pasteIdleLimitMs;
    return escapeDelay_;
}

DecodeResult InputDecoder::decode(std::string_view bytes, int idleMs) const {
    DecodeResult r;
    if (bytes.empty()) return r;
    Step s =
        bytes[0] == esc ? decodeEscape(bytes, idleMs) : decodeText(bytes, idleMs >= escapeDelay_);
    r.status = s.status;
    r.consumed = s.consumed;
    r.mode = s.reportMode;
    r.modeValue = s.reportValue;
    if (s.status == DecodeResult::event) {
        if (s.isKey) {
            // Joining happens last, after any ESC prefix has added Alt, so the key code and shift
            // state reflect the full set of modifiers.
            KeyName k = combineKey(s.key, s.modifiers);
            r.ev.kind = InputEvent::key;
            r.ev.keyCode = k.keyCode;
            r.ev.shift = k.shift;
            r.ev.unicode = s.ev.unicode;
        } else {
            r.ev = std::move(s.ev);
        }
    }
    return r;
}

InputDecoder::Step InputDecoder::decodeText(std::string_view bytes, bool settled) const {
    auto b = static_cast<unsigned char>(bytes[0]);
    // Added single-byte keys come first and so override every built-in meaning below, including
    // that of a byte which would start a UTF-8 character.
    if (const std::optional<Entry>& e = byteKeys_[b]) return Step::keyStep(1, e->key, e->modifiers);
    switch (b) {
        case 0x00: return Step::keyStep(1, namedKey(NamedKey::space), shiftCtrl);
        // Byte 0x08 is read as Ctrl+Backspace, because 0x7F is taken for the plain Backspace key.
        case 0x08: return Step::keyStep(1, namedKey(NamedKey::backspace), shiftCtrl);
        case 0x09: return Step::keyStep(1, namedKey(NamedKey::tab));
        case 0x0D: return Step::keyStep(1, namedKey(NamedKey::enter));
        case 0x20: return Step::keyStep(1, namedKey(NamedKey::space));
        case 0x7F: return Step::keyStep(1, namedKey(NamedKey::backspace));
        default: break;
    }
    // Tab and Enter share this range and were returned above. The rest map to letters, so 0x03
    // becomes Ctrl+C, built from 'c'.
    if (b >= 0x01 && b <= 0x1A)
        return Step::keyStep(1, charKey(static_cast<std::uint8_t>('a' + b - 1)), shiftCtrl);
    // Adding '@' (0x40) gives the character typed with Ctrl: 0x1C becomes a backslash and 0x1F an
    // underscore. 0x1B is absent because decodeEscape takes it.
    if (b >= 0x1C && b <= 0x1F)
        return Step::keyStep(1, charKey(static_cast<std::uint8_t>('@' + b)), shiftCtrl);
    if (b < 0x80) {
        Step s = Step::keyStep(1, charKey(b));
        if (typed_ == TextKind::utf8 && b >= 0x20) s.ev.unicode = b;
        return s;
    }
    if (typed_ == TextKind::bytes) return Step::keyStep(1, charKey(b));
    const Utf8Scan u = scanUtf8(bytes);
    const auto length = static_cast<std::size_t>(u.length);
    // A character cut off at the end of the input may still be completed by the next read. Once
    // input has settled, its bytes are dropped so that they cannot block what comes later.
    if (u.kind == Utf8Scan::cutShort) return settled ? Step::skip(length) : Step::more();
    if (u.kind == Utf8Scan::illFormed) return Step::skip(length);
    // The character travels as typed; its code-page-437 byte, where it has one, is the key.
    Step s = Step::keyStep(length, KeyId{});
    // Without a code-page-437 byte there is no key to combine, so the step becomes a ready-made
    // key event that carries only the Unicode value.
    if (auto byte = unicodeToCp437(u.cp))
        s.key = charKey(*byte);
    else
        s.isKey = false, s.ev.kind = InputEvent::key;
    s.ev.unicode = u.cp;
    return s;
}

InputDecoder::Step InputDecoder::decodeEscape(std::string_view bytes, int idleMs) const {
    const bool settled = idleMs >= escapeDelay_;
    const std::size_t n = bytes.size();
    // A lone ESC may be the Esc key or the start of a sequence, and only the idle time can tell
    // them apart.
    if (n == 1) return settled ? Step::keyStep(1, namedKey(NamedKey::esc)) : Step::more();
    const char b1 = bytes[1];
    if (b1 == '[' || b1 == 'O') {
        Extent e = scanSequence(bytes);
        if (e.kind == Extent::incomplete) {
            if (!settled) return Step::more();
            // ESC [ or ESC O with nothing after it is taken as Alt with that character, and the
            // capital O brings Shift along. A longer unfinished sequence cannot be a typed key and
            // is dropped whole.
            if (n == 2)
                return Step::keyStep(2, charKey(static_cast<std::uint8_t>(b1)),
                                     shiftAlt | (b1 == 'O' ? shiftLeft : 0));
            return Step::skip(n);
        }
        if (e.kind == Extent::broken) {
            // The offending byte comes right after the introducer, so the two bytes are read as an
            // Alt key. In either broken case that byte is not consumed and the next call decodes
            // it afresh.
            if (e.length == 2)
                return Step::keyStep(2, charKey(static_cast<std::uint8_t>(b1)),
                                     shiftAlt | (b1 == 'O' ? shiftLeft : 0));
            return Step::skip(e.length);
        }
        std::string_view seq = bytes.substr(0, e.length);
        if (seq == pasteBegin) {
            // The search starts after the opening marker, and everything up to the closing one is
            // kept as raw text, so ESC sequences inside a paste are not decoded as keys.
            std::size_t end = bytes.find(pasteEnd, seq.size());
            std::string_view raw;
            std::size_t consumed;
            if (end != std::string_view::npos) {
                raw = bytes.substr(seq.size(), end - seq.size());
                consumed = end + pasteEnd.size();
            } else if (idleMs >= pasteIdleLimitMs) {
                raw = bytes.substr(seq.size());
                consumed = n;
            } else {
                return Step::more();
            }
            InputEvent ev;
            ev.kind = InputEvent::paste;
            ev.text = std::string(raw);
            return Step::eventStep(consumed, std::move(ev));
        }
        // Added sequences are tried before interpret, so they can override a built-in key.
        if (auto it = table_.find(seq); it != table_.end())
            return Step::keyStep(seq.size(), it->second.key, it->second.modifiers);
        return interpret(seq);
    }
    if (b1 == esc) {
        // After the idle time the first ESC is one Esc key, and the second stays for the next call
        // to judge alone.
        if (n == 2) return settled ? Step::keyStep(1, namedKey(NamedKey::esc)) : Step::more();
        if (bytes[2] == '[' || bytes[2] == 'O') {  // ESC before a sequence: the key with Alt
            // The inner input starts with ESC [ or ESC O, so this recursion goes only one level
            // deep.
            Step inner = decodeEscape(bytes.substr(1), idleMs);
            if (inner.status == DecodeResult::needMore) return inner;
            return std::move(inner).withAlt();
        }
        // Only the first ESC is used up. ESC ESC x therefore gives Esc now and Alt+x on the next
        // call.
        return Step::keyStep(1, namedKey(NamedKey::esc));
    }
    // ESC before ordinary text means Alt: ESC x is Alt+x, and ESC 0x7F is Alt+Backspace. A UTF-8
    // character cut short still asks for more, with the ESC unconsumed.
    Step inner = decodeText(bytes.substr(1), settled);
    if (inner.status == DecodeResult::needMore) return inner;
    return std::move(inner).withAlt();
}

namespace {

// How a mouse report gives its buttons: the X10 form (a release names no button) or SGR's
// press and release.
enum class MouseForm { x10, sgrPress, sgrRelease };

// The event of a mouse report's button bits: the wheel (64), a move with a button held (32),
// or a press or release of buttons 0-2 (3 is the X10 form's release of whichever button).
std::optional<InputEvent> mouseReport(int b, Point where, MouseForm form) {
    InputEvent ev;
    ev.where = where;
    ev.shift = mouseShift(b);
    if (b & 64) {
        // Of the wheel codes only 64 and 65 are used, giving -1 and 1. Codes 66 and 67 and any SGR
        // wheel release give no event.
        if ((b & 3) > 1 || form == MouseForm::sgrRelease) return std::nullopt;
        ev.kind = InputEvent::wheel;
        ev.number = (b & 1) ? 1 : -1;
    } else if (b & 32) {
        ev.kind = InputEvent::mouseMove;
        // Code 35 is a move with low bits 3, so it reports no button held.
        ev.buttons = mouseButton(b & 3);
    } else if ((b & 3) == 3) {
        // In SGR form a release still names its button, so button value 3 has no meaning there.
        if (form != MouseForm::x10) return std::nullopt;
        ev.kind = InputEvent::mouseUp;
    } else {
        ev.kind = form == MouseForm::sgrRelease ? InputEvent::mouseUp : InputEvent::mouseDown;
        ev.buttons = mouseButton(b & 3);
    }
    return ev;
}

}  // namespace

// A report without a usable event is still consumed at its full length, so its bytes are not read
// as typed text.
InputDecoder::Step InputDecoder::mouseStep(std::size_t len, std::optional<InputEvent> ev) {
    return ev ? Step::eventStep(len, std::move(*ev)) : Step::skip(len);
}

// CSI M b x y, each byte 32 past its value.
InputDecoder::Step InputDecoder::interpretX10Mouse(std::string_view seq) {
    // Coordinates lose 33, not 32, because the terminal counts from 1 and events count from 0: the
    // byte '!' (33) means column 0. Bytes too small to be valid would go negative, and the report
    // is then skipped.
    const int b = static_cast<unsigned char>(seq[3]) - 32;
    const Point where{static_cast<unsigned char>(seq[4]) - 33,
                      static_cast<unsigned char>(seq[5]) - 33};
    if (b < 0 || where.x < 0 || where.y < 0) return Step::skip(seq.size());
    return mouseStep(seq.size(), mouseReport(b, where, MouseForm::x10));
}

// CSI < b ; x ; y M (press, move, wheel) or m (release).
InputDecoder::Step InputDecoder::interpretSgrMouse(std::size_t len, char final,
                                                   const std::vector<int>& v) {
    // ESC [ < 0 ; 10 ; 5 M is a left press at 9,4. Codes with bit 128 set are skipped, since the
    // mask of the low two bits would mistake them for buttons 0 to 2. A coordinate of 0 is treated
    // as 1.
    if ((final != 'M' && final != 'm') || v.size() != 3 || (v[0] & 128)) return Step::skip(len);
    const Point where{std::max(v[1], 1) - 1, std::max(v[2], 1) - 1};
    return mouseStep(
        len, mouseReport(v[0], where, final == 'm' ? MouseForm::sgrRelease : MouseForm::sgrPress));
}

// SS3, optionally with a modifier parameter (ESC O 5 D, ESC O 1 ; 5 D).
InputDecoder::Step InputDecoder::interpretSs3(std::size_t len, char f, const std::vector<int>& v) {
    // Taking the last value covers both forms: "5" and "1;5" each end in 5, which is Ctrl.
    const std::uint8_t mods = v.empty() ? 0 : modifiersOf(v.back());
    if (auto k = cursorFinal(f)) return Step::keyStep(len, namedKey(*k), mods);
    if (auto k = keypadFinal(f)) return Step::keyStep(len, *k, mods);
    switch (f) {  // rxvt: Ctrl with the arrows
        case 'a': return Step::keyStep(len, namedKey(NamedKey::up), mods | shiftCtrl);
        case 'b': return Step::keyStep(len, namedKey(NamedKey::down), mods | shiftCtrl);
        case 'c': return Step::keyStep(len, namedKey(NamedKey::right), mods | shiftCtrl);
        case 'd': return Step::keyStep(len, namedKey(NamedKey::left), mods | shiftCtrl);
        default: return Step::skip(len);
    }
}

// CSI keys: cursor keys with modifiers, back-tab, rxvt's forms, CSI u and the ~ family.
InputDecoder::Step InputDecoder::interpretCsiKey(std::size_t len, char f,
                                                 const std::vector<int>& v) {
    auto param = [&v](std::size_t i, int dflt) { return i < v.size() ? v[i] : dflt; };
    if (auto k = cursorFinal(f)) {
        // With two values the second is the modifier. A single value above 1 is itself the
        // modifier, so ESC [ 5 D is Ctrl+Left just as ESC [ 1 ; 5 D is.
        int m = v.size() >= 2 ? v[1] : (v.size() == 1 && v[0] > 1 ? v[0] : 1);
        return Step::keyStep(len, namedKey(*k), modifiersOf(m));
    }
    switch (f) {
        // Shift is added whatever the parameter says, because the final byte Z itself stands for
        // back-tab.
        case 'Z':
            return Step::keyStep(len, namedKey(NamedKey::tab),
                                 modifiersOf(param(1, 1)) | shiftLeft);
        case 'a':
            return Step::keyStep(len, namedKey(NamedKey::up), shiftLeft);  // rxvt Shift+arrows
        case 'b': return Step::keyStep(len, namedKey(NamedKey::down), shiftLeft);
        case 'c': return Step::keyStep(len, namedKey(NamedKey::right), shiftLeft);
        case 'd': return Step::keyStep(len, namedKey(NamedKey::left), shiftLeft);
        case 'u':
            if (auto k = keyOfCodePoint(param(0, 0)))
                return Step::keyStep(len, *k, modifiersOf(param(1, 1)));
            return Step::skip(len);
        case '~':
        case '$':
        case '^':
        case '@': {
            int n = param(0, 0);
            std::uint8_t mods = modifiersOf(param(1, 1));
            if (f == '$') mods |= shiftLeft;  // rxvt's modified editing keys
            if (f == '^') mods |= shiftCtrl;
            if (f == '@') mods |= shiftCtrl | shiftLeft;
            // Here the first value is the fixed 27, the second the modifier and the third the
            // character: 27;5;9 is Ctrl+Tab. It has to be tested before tildeKey, which knows no
            // code 27.
            if (f == '~' && n == 27 && v.size() == 3) {  // xterm modifyOtherKeys
                if (auto k = keyOfCodePoint(v[2])) return Step::keyStep(len, *k, mods);
                return Step::skip(len);
            }
            if (auto k = tildeKey(n)) return Step::keyStep(len, *k, mods);
            // Only codes that tildeKey does not know get here: 25 becomes Shift+F3.
            if (auto fn = shiftedFunctionKey(n))
                return Step::keyStep(len, namedKey(functionKey(*fn)), mods | shiftLeft);
            return Step::skip(len);
        }
        default: return Step::skip(len);
    }
}

// The terminal's answer to a mode query (DECRPM): CSI ? mode ; value $ y.
InputDecoder::Step InputDecoder::interpretModeReport(std::size_t len, std::string_view params) {
    // The leading '?' is removed as the marker, so "?2004;1" gives mode 2004 with value 1.
    Params q = parseParams(params);
    if (!q.valid || q.values.size() != 2) return Step::skip(len);
    Step s = Step::skip(len);
    s.status = DecodeResult::report;
    s.reportMode = q.values[0];
    s.reportValue = q.values[1];
    return s;
}

// The sequence must be complete, as scanSequence measured it. The order of tests matters: the two
// fixed forms come first because their bytes do not follow the usual layout of parameters,
// intermediates and final byte.
InputDecoder::Step InputDecoder::interpret(std::string_view seq) const {
    const std::size_t len = seq.size();
    const char f = seq[len - 1];
    const bool csi = seq[1] == '[';
    if (csi && len == 4 && seq[2] == '[') {  // the Linux console's F1-F5
        if (f >= 'A' && f <= 'E') return Step::keyStep(len, namedKey(functionKey(f - 'A' + 1)));
        return Step::skip(len);
    }
    // The last byte here is the raw y coordinate, not a final byte, so this form must leave before
    // f is used to choose a key.
    if (csi && len == 6 && seq[2] == 'M') return interpretX10Mouse(seq);
    // Parameters and intermediates lie between the introducer and the final byte.
    std::string_view body = seq.substr(2, len - 3);
    std::size_t paramEnd = 0;
    while (paramEnd < body.size() && isParam(static_cast<unsigned char>(body[paramEnd])))
        ++paramEnd;
    // This is the one form whose intermediate byte is accepted, so it is tested before the check
    // that drops the others. The size test also keeps body[0] from being read on an empty body.
    if (csi && f == 'y' && body.size() > paramEnd && body.substr(paramEnd) == "$" && body[0] == '?')
        return interpretModeReport(len, body.substr(0, paramEnd));
    if (paramEnd != body.size()) return Step::skip(len);  // intermediates: no key uses them
    Params p = parseParams(body);
    if (!p.valid) return Step::skip(len);
    if (p.marker == '<') return csi ? interpretSgrMouse(len, f, p.values) : Step::skip(len);
    // Sequences marked '=', '>' or '?' are not keys; they are consumed and ignored.
    if (p.marker != 0) return Step::skip(len);
    return csi ? interpretCsiKey(len, f, p.values) : interpretSs3(len, f, p.values);
}

// Backslash and caret are escaped themselves, so a real caret followed by C prints as \^C while
// byte 0x03 prints as ^C. Bytes from 0x80 up become hex, such as \xE9.
std::string printableBytes(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) {
            out += "\\e";
        } else if (b == 0x7F) {
            out += "^?";
        } else if (b < 0x20) {
            out += '^';
            out += static_cast<char>(b + 0x40);
        } else if (b == '\\') {
            out += "\\\\";
        } else if (b == '^') {
            out += "\\^";
        } else if (b < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// The fixed buffer takes only numbers and short fixed words. Key names and pasted text, whose
// length varies, are joined as strings outside it.
std::string describeEvent(const InputEvent& ev) {
    char buf[96];
    switch (ev.kind) {
        case InputEvent::key:
            std::snprintf(buf, sizeof buf, " 0x%04X shift=%02X", ev.keyCode, ev.shift);
            return "key " + keyName(ev.keyCode, ev.shift) + buf;
        case InputEvent::mouseDown:
        case InputEvent::mouseUp:
        case InputEvent::mouseMove: {
            const char* kind = ev.kind == InputEvent::mouseDown ? "mouseDown"
                               : ev.kind == InputEvent::mouseUp ? "mouseUp"
                                                                : "mouseMove";
            std::snprintf(buf, sizeof buf, "%s buttons=%u at %d,%d shift=%02X", kind, ev.buttons,
                          ev.where.x, ev.where.y, ev.shift);
            return buf;
        }
        case InputEvent::wheel:
            std::snprintf(buf, sizeof buf, "wheel %+d at %d,%d", ev.number, ev.where.x, ev.where.y);
            return buf;
        case InputEvent::paste:
            std::snprintf(buf, sizeof buf, "paste %zu bytes ", ev.text.size());
            // Only the first 40 bytes of the paste are shown, while the count before them gives
            // the full size.
            return buf + printableBytes(ev.text.substr(0, 40));
        case InputEvent::resize: return "resize";
        case InputEvent::redraw: return "redraw";
        case InputEvent::signal: std::snprintf(buf, sizeof buf, "signal %d", ev.number); return buf;
    }
    return "?";
}

}  // namespace platform
