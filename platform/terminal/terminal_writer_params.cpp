// Capabilities with parameters: compiled once, so that a move or a scroll is costed by
// arithmetic and formatted only once it is chosen.
#include <charconv>
#include <cstring>

#include "terminal_writer_internal.h"

namespace platform::writer {

namespace {

// Breaks terminfo strings into lists of pieces (literal text, decimal, character), so that a cost
// and the bytes sent come from walking the same list. The constructor compiles and checks the
// strings, then reduces the simplest to a fixed length plus digit counts. Costing and appending
// choose between the pieces and, for a string that did not compile, the library's expansion held
// in a small cache. Repeats use the compiled form alone and skip its first piece.
constexpr Cap parameterised[] = {Cap::cup, Cap::hpa,  Cap::vpa, Cap::cub, Cap::cuf,
                                 Cap::cuu, Cap::cud,  Cap::ech, Cap::ich, Cap::dch,
                                 Cap::csr, Cap::indn, Cap::rin, Cap::rep, Cap::cursorShape};

}  // namespace

Params::Params(const TerminalCaps& caps) : caps_(caps) {
    // The terminfo subset descriptions use for these: %i, %p1 and %p2, %{n} with %+ or %-, then
    // %d or %c, and %%. Anything else leaves the capability to the terminfo library.
    for (Cap cap : parameterised) {
        const std::string& s = caps[cap];
        if (s.empty()) continue;
        Compiled c;
        bool ok = true, increment = false;
        struct Value {
            // A value is a parameter plus a constant; param -1 marks a plain constant, which %d
            // and %c refuse.
            int param = -1, add = 0;
        };
        std::vector<Value> stack;
        std::size_t textFrom = 0;
        auto text = [&](std::size_t end) {
            if (end > textFrom)
                c.pieces.push_back({Piece::text, 0, 0, static_cast<std::uint16_t>(textFrom),
                                    static_cast<std::uint16_t>(end - textFrom)});
        };
        for (std::size_t i = 0; i < s.size() && ok;) {
            if (s[i] != '%') {
                ++i;
                continue;
            }
            text(i);
            // A lone % at the end gives 0 here, which no branch accepts, so the string is left
            // uncompiled.
            const char k = i + 1 < s.size() ? s[i + 1] : 0;
            std::size_t next = i + 2;
            if (k == '%') {
                c.pieces.push_back({Piece::text, 0, 0, static_cast<std::uint16_t>(i + 1), 1});
            } else if (k == 'i') {
                increment = true;
            } else if (k == 'p' && i + 2 < s.size() && (s[i + 2] == '1' || s[i + 2] == '2')) {
                stack.push_back({s[i + 2] - '1', 0});
                next = i + 3;
            } else if (k == '{') {
                const std::size_t close = s.find('}', i);
                int v = 0;
                const auto r = std::from_chars(s.data() + i + 2, s.data() + close, v);
                ok = close != std::string::npos && r.ptr == s.data() + close;
                stack.push_back({-1, v});
                next = close + 1;
            } else if ((k == '+' || k == '-') && stack.size() >= 2 && stack.back().param < 0) {
                // Folds the constant into the value beneath it: %p1%{32}%+%c becomes one character
                // piece for the first parameter with add 32.
                const int v = stack.back().add;
                stack.pop_back();
                stack.back().add += k == '+' ? v : -v;
            } else if ((k == 'd' || k == 'c') && !stack.empty() && stack.back().param >= 0) {
                c.pieces.push_back({k == 'd' ? Piece::decimal : Piece::character,
                                    static_cast<std::uint8_t>(stack.back().param), stack.back().add,
                                    0, 0});
                stack.pop_back();
            } else {
                ok = false;
            }
            i = next;
            // The next literal run starts after this escape, so the escape's own bytes never land
            // in a text piece.
            textFrom = next;
        }
        text(s.size());
        if (!ok) continue;
        for (Piece& p : c.pieces)
            if (p.kind == Piece::text && p.length <= sizeof p.shortText)
                s.copy(p.shortText, p.length, p.from);
        // Applied after the parse, so %i reaches decimals on either side of it: row 4 with add 1
        // prints as 5.
        if (increment)
            for (Piece& p : c.pieces)
                if (p.kind == Piece::decimal) ++p.add;
        c.ok = true;
        c.summed = true;
        // Summed means the length is fixed + digits(p1 + add1) + digits(p2 + add2), which needs
        // each parameter printed at most once and no negative add. For ESC [ %i%p1%d ; %p2%d H,
        // fixed is 4 and both adds are 1, so row 4, column 9 costs 4 + 1 + 2 = 7.
        for (const Piece& p : c.pieces) {
            int& add = p.param == 0 ? c.add1 : c.add2;
            if (p.kind != Piece::decimal)
                c.fixed += p.kind == Piece::text ? p.length : 1;
            else if (add >= 0 || p.add < 0)
                c.summed = false;
            else
                add = p.add;
        }
        // Checked against the terminfo library's own expansion.
        if (caps.param)
            for (auto [p1, p2] : {std::pair{0, 0}, {1, 2}, {9, 10}, {99, 100}, {123, 4}}) {
                // With %i, the pairs holding 9 and 99 cross into two and three digits. rep takes a
                // character first, so it is tried with 'x'. One mismatch clears ok for good, and
                // the string goes to the library.
                std::string mine;
                appendOf(mine, c, s, cap == Cap::rep ? 'x' : p1, p2);
                c.ok = c.ok && mine == caps.param(s, cap == Cap::rep ? 'x' : p1, p2);
            }
        c.summed = c.summed && c.ok;
        compiled_[static_cast<std::size_t>(cap)] = std::move(c);
    }
    for (std::size_t i = 0; i < capCount; ++i) {
        const Compiled& c = compiled_[i];
        // Covers the capabilities outside the list above too: present but never compiled, they
        // count as other.
        if (caps[static_cast<Cap>(i)].empty())
            sums_[i] = {};
        else if (c.summed)
            sums_[i] = {Sum::summed, c.fixed, c.add1, c.add2};
        else
            sums_[i] = {Sum::other, 0, -1, -1};
    }
    // A lower bound over these three ways of moving across; one that is present but uncompiled
    // makes it 0, which rules nothing out.
    leastAcross_ = std::min({leastCost(Cap::hpa), leastCost(Cap::cuf),
                             caps.has(Cap::cuf1) ? caps[Cap::cuf1].size() : never});
}

// Every decimal takes a digit at least; what is not compiled is not bounded.
std::size_t Params::leastCost(Cap cap) const {
    if (caps_[cap].empty()) return never;
    const Compiled& c = compiled_[static_cast<std::size_t>(cap)];
    if (!c.ok) return 0;
    std::size_t n = 0;
    for (const Piece& p : c.pieces) n += p.kind == Piece::text ? p.length : 1;
    return n;
}

// Must count exactly what appendOf writes for the same pieces and firstPiece; a change to how a
// piece is written belongs in both.
std::size_t Params::costOf(const Compiled& c, const std::string& cap, int p1, int p2,
                           std::size_t firstPiece) const {
    (void)cap;
    std::size_t n = 0;
    for (std::size_t i = firstPiece; i < c.pieces.size(); ++i) {
        const Piece& p = c.pieces[i];
        n += p.kind == Piece::text        ? p.length
             : p.kind == Piece::character ? 1
                                          : digits((p.param == 0 ? p1 : p2) + p.add);
    }
    return n;
}

// The cap passed must be the string c was compiled from, as longer text pieces are only offsets
// into it.
void Params::appendOf(std::string& out, const Compiled& c, const std::string& cap, int p1, int p2,
                      std::size_t firstPiece) const {
    // Gathered here and appended at once: the pieces are a few bytes each.
    char buf[64];
    std::size_t n = 0;
    for (std::size_t i = firstPiece; i < c.pieces.size(); ++i) {
        const Piece& p = c.pieces[i];
        const int v = (p.param == 0 ? p1 : p2) + p.add;
        // Twelve bytes hold any int in decimal, sign included, so the branches below need no check
        // of their own for numbers.
        if (n + std::max<std::size_t>(p.length, 12) > sizeof buf) out.append(buf, n), n = 0;
        if (p.kind != Piece::text) {
            if (p.kind == Piece::character) {
                buf[n++] = static_cast<char>(v);
            } else if (v >= 0 && v < 1000) {
                // A screen's rows and columns, without the general conversion's length loop.
                const unsigned u = static_cast<unsigned>(v);
                if (u >= 100) buf[n++] = static_cast<char>('0' + u / 100);
                // Tests the size of u, not the digit, so that a middle zero is kept: 105 gives 1,
                // 0, 5.
                if (u >= 10) buf[n++] = static_cast<char>('0' + u / 10 % 10);
                buf[n++] = static_cast<char>('0' + u % 10);
            } else {
                n = static_cast<std::size_t>(std::to_chars(buf + n, buf + sizeof buf, v).ptr - buf);
            }
        } else if (p.length <= sizeof p.shortText) {
            // A whole word stored: the checks above leave room for it.
            std::memcpy(buf + n, p.shortText, sizeof p.shortText);
            // Advances by the true length only; the next piece overwrites the spare bytes of the
            // word.
            n += p.length;
        } else if (p.length <= sizeof buf) {
            cap.copy(buf + n, p.length, p.from);
            n += p.length;
        } else {
            // Order holds because a piece longer than the buffer has already made the test above
            // flush what was gathered.
            out.append(cap, p.from, p.length);
        }
    }
    out.append(buf, n);
}

// A direct-mapped cache: keys that share a slot evict each other, so the reference returned is
// good only until another call refills that slot. Masking the hash requires expandedSlots to be a
// power of two.
const std::string& Params::expanded(Cap cap, int p1, int p2) const {
    const int k = static_cast<int>(cap);
    const std::size_t slot =
        (static_cast<std::size_t>(k) * 31u + static_cast<std::size_t>(p1) * 131u +
         static_cast<std::size_t>(p2) * 7919u) &
        (expandedSlots - 1);
    Expanded& e = expanded_[slot];
    // The whole key is compared, since different parameters can hash to the same slot.
    if (e.cap != k || e.p1 != p1 || e.p2 != p2)
        e = {k, p1, p2, caps_.param ? caps_.param(caps_[cap], p1, p2) : std::string()};
    return e.bytes;
}

std::size_t Params::otherCost(Cap cap, int p1, int p2) const {
    const std::string& s = caps_[cap];
    const Compiled& c = compiled_[static_cast<std::size_t>(cap)];
    if (c.ok) return costOf(c, s, p1, p2);
    const std::string& e = expanded(cap, p1, p2);
    // An empty expansion must not look like a free move, so it is priced out of the choice.
    return e.empty() ? never : e.size();
}

void Params::append(std::string& out, Cap cap, int p1, int p2) const {
    const std::string& s = caps_[cap];
    if (s.empty()) return;
    const Compiled& c = compiled_[static_cast<std::size_t>(cap)];
    if (c.ok)
        appendOf(out, c, s, p1, p2);
    else
        out += expanded(cap, p1, p2);
}

// The cost of n more copies of a character already written. The leading piece must be that
// character, since it is skipped, and the count passed is n + 1 because rep's count includes it.
// With ESC [ %p2%{1}%- %d b after the character, n = 5 passes 6, prints 5 and costs 4 bytes.
std::size_t Params::repeatCost(int n) const {
    const Compiled& c = compiled_[static_cast<std::size_t>(Cap::rep)];
    if (!c.ok || c.pieces.empty() || c.pieces[0].kind != Piece::character || c.pieces[0].param != 0)
        return never;
    return costOf(c, caps_[Cap::rep], 0, n + 1, 1);
}

// Checks nothing itself: call it only where repeatCost gave a cost other than never, or the
// skipped piece may not be the character.
void Params::appendRepeat(std::string& out, int n) const {
    appendOf(out, compiled_[static_cast<std::size_t>(Cap::rep)], caps_[Cap::rep], 0, n + 1, 1);
}

}  // namespace platform::writer
