/*
 * Fills the input decoder with the key strings of the current terminal description. Two tables and
 * a loop over F1-F12 supply the capability names; each is looked up through stringCap, and one
 * whose string comes back empty is skipped. Names in the second table are completed with a number,
 * which modifiersOfSuffix turns into modifier bits.
 */
#include "terminal_keys.h"

#include <string>

#include "platform/event.h"
#include "terminal_caps.h"

namespace platform {

namespace {

std::string stringCap(const char* name) { return terminfoString(name); }

// Modifier suffixes of the extended names: kLFT is Shift+Left, kLFT3 Alt+Left ... kLFT8.
std::uint8_t modifiersOfSuffix(int m) {
    // The number is one more than a bit mask: 6 gives 5, binary 101, so shiftLeft and shiftCtrl.
    int bits = m - 1;
    std::uint8_t mods = 0;
    if (bits & 1) mods |= shiftLeft;
    if (bits & 2) mods |= shiftAlt;
    if (bits & 4) mods |= shiftCtrl;
    return mods;
}

}  // namespace

void loadDescriptionKeys(InputDecoder& decoder) {
    // The scroll keys kri and kind count as Shift+Up and Shift+Down, and kcbt, back-tab, as
    // Shift+Tab.
    struct Plain {
        const char* cap;
        NamedKey key;
        std::uint8_t mods;
    } plain[] = {
        {"kcuu1", NamedKey::up, 0},          {"kcud1", NamedKey::down, 0},
        {"kcub1", NamedKey::left, 0},        {"kcuf1", NamedKey::right, 0},
        {"khome", NamedKey::home, 0},        {"kend", NamedKey::end, 0},
        {"kich1", NamedKey::ins, 0},         {"kdch1", NamedKey::del, 0},
        {"kpp", NamedKey::pgUp, 0},          {"knp", NamedKey::pgDn, 0},
        {"kcbt", NamedKey::tab, shiftLeft},  {"kbs", NamedKey::backspace, 0},
        {"kent", NamedKey::enter, 0},        {"kri", NamedKey::up, shiftLeft},
        {"kind", NamedKey::down, shiftLeft}, {"kb2", NamedKey::pad5, 0},
    };
    for (const auto& p : plain)
        if (std::string s = stringCap(p.cap); !s.empty())
            decoder.addKey(s, namedKey(p.key), p.mods);
    for (int n = 1; n <= 12; ++n) {
        std::string cap = "kf" + std::to_string(n);
        if (std::string s = stringCap(cap.c_str()); !s.empty())
            decoder.addKey(s, namedKey(functionKey(n)));
    }
    struct Extended {
        const char* base;
        NamedKey key;
    } extended[] = {
        {"kUP", NamedKey::up},     {"kDN", NamedKey::down},  {"kLFT", NamedKey::left},
        {"kRIT", NamedKey::right}, {"kHOM", NamedKey::home}, {"kEND", NamedKey::end},
        {"kIC", NamedKey::ins},    {"kDC", NamedKey::del},   {"kPRV", NamedKey::pgUp},
        {"kNXT", NamedKey::pgDn},
    };
    for (const auto& e : extended) {
        // Shift alone, m = 2, has no digit in its name: kUP itself is looked up first, then kUP3
        // to kUP8.
        for (int m = 2; m <= 8; ++m) {
            std::string cap = e.base;
            if (m > 2) cap += std::to_string(m);
            if (std::string s = stringCap(cap.c_str()); !s.empty())
                decoder.addKey(s, namedKey(e.key), modifiersOfSuffix(m));
        }
    }
}

}  // namespace platform
