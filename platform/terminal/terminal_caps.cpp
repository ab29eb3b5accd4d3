/*
 * Looks up terminal capabilities and hands them on as plain strings, numbers and flags. The
 * lookups all read the library's one current description, so loading must succeed before them and
 * releasing comes last. Strings are copied with their padding removed, so a filled TerminalCaps
 * does not point into the description.
 */
#include "terminal_caps.h"

#include <cstring>

#include <term.h>

namespace platform {

namespace {

std::string withoutPadding(const char* s) {
    std::string bytes;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            // A "$<" with no closing '>' is ordinary text and is kept.
            if (const char* end = std::strchr(p, '>')) {
                p = end;
                continue;
            }
        }
        bytes += *p;
    }
    return bytes;
}

std::string expand(const std::string& cap, int p1, int p2) {
    const char* s = tiparm(cap.c_str(), p1, p2);
    return s ? withoutPadding(s) : std::string();
}

}  // namespace

TerminalFit loadTerminalDescription(const char* name, int fd) {
    int err = 0;
    // Passing &err makes setupterm return on failure instead of printing a message and exiting.
    if (setupterm(const_cast<char*>(name), fd, &err) != 0)
        return err == 1 ? TerminalFit::cannotDraw : TerminalFit::unknown;  // 1: hard copy
    if (terminfoString("cup").empty()) {
        // setupterm has succeeded here, so the description must be freed before it is refused.
        releaseTerminalDescription();
        return TerminalFit::cannotDraw;
    }
    return TerminalFit::usable;
}

void releaseTerminalDescription() {
    if (cur_term) del_curterm(cur_term);
    // Cleared so that a second release does nothing.
    cur_term = nullptr;
}

std::string terminfoString(const char* name) {
    char* s = tigetstr(name);
    // tigetstr gives -1 for a name that is not a string capability, null for one that is absent.
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return withoutPadding(s);
}

std::string terminfoWithStrings(const std::string& cap, const std::string& p1,
                                const std::string& p2) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), p1.c_str(), p2.c_str());
    // Padding is stripped after expansion, from the parameters' text too; base64 has no '$', so
    // clipboard text passes whole.
    return s ? withoutPadding(s) : std::string();
}

int terminfoNumber(const char* name) { return tigetnum(name); }

// Compared with 1 because tigetflag gives -1, which would count as true, for a name that is not a
// flag.
bool terminfoFlag(const char* name) { return tigetflag(name) == 1; }

TerminalCaps terminalCaps(bool utf8, bool noColor) {
    TerminalCaps c;
    struct {
        std::string TerminalCaps::*field;
        const char* name;
    } strings[] = {
        {&TerminalCaps::cup, "cup"},     {&TerminalCaps::hpa, "hpa"},
        {&TerminalCaps::vpa, "vpa"},     {&TerminalCaps::cub, "cub"},
        {&TerminalCaps::cuf, "cuf"},     {&TerminalCaps::cuu, "cuu"},
        {&TerminalCaps::cud, "cud"},     {&TerminalCaps::cub1, "cub1"},
        {&TerminalCaps::cuf1, "cuf1"},   {&TerminalCaps::cuu1, "cuu1"},
        {&TerminalCaps::cud1, "cud1"},   {&TerminalCaps::cr, "cr"},
        {&TerminalCaps::el, "el"},       {&TerminalCaps::ech, "ech"},
        {&TerminalCaps::ich, "ich"},     {&TerminalCaps::ich1, "ich1"},
        {&TerminalCaps::dch, "dch"},     {&TerminalCaps::dch1, "dch1"},
        {&TerminalCaps::csr, "csr"},     {&TerminalCaps::ind, "ind"},
        {&TerminalCaps::ri, "ri"},       {&TerminalCaps::indn, "indn"},
        {&TerminalCaps::rin, "rin"},     {&TerminalCaps::sc, "sc"},
        {&TerminalCaps::rc, "rc"},       {&TerminalCaps::clear, "clear"},
        {&TerminalCaps::civis, "civis"}, {&TerminalCaps::cnorm, "cnorm"},
        {&TerminalCaps::cvvis, "cvvis"}, {&TerminalCaps::cursorShape, "Ss"},
    };
    for (const auto& s : strings) c.*s.field = terminfoString(s.name);
    c.bce = terminfoFlag("bce");
    c.autoMargin = terminfoFlag("am");
    c.eatsNewline = terminfoFlag("xenl");
    const int colors = terminfoNumber("colors");
    // Rounded down to a supported palette: 256 gives 16, 8 stays 8, and an absent count (-1) gives
    // 0.
    c.colors = noColor ? 0 : colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
    c.utf8 = utf8;
    c.param = expand;
    return c;
}

}  // namespace platform
