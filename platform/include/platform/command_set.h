/*
 * Keeps one bit per command that can be switched off, and leaves higher numbers permanently on.
 * Two sets compare equal when they enable the same commands.
 */
#pragma once
// The set of enabled commands 0-255; commands above 255 are always enabled.
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace platform {

class CommandSet {
public:
    CommandSet() { bits_.set(); }
    // The range check must come first, since test() throws for positions past 255.
    bool has(std::uint16_t cmd) const { return cmd > 255 || bits_.test(cmd); }
    void enable(std::uint16_t cmd) {
        if (cmd <= 255) bits_.set(cmd);
    }
    void disable(std::uint16_t cmd) {
        if (cmd <= 255) bits_.reset(cmd);
    }
    void enable(std::initializer_list<std::uint16_t> cmds) {
        for (auto c : cmds) enable(c);
    }
    void disable(std::initializer_list<std::uint16_t> cmds) {
        for (auto c : cmds) disable(c);
    }
    friend bool operator==(const CommandSet&, const CommandSet&) = default;

private:
    std::bitset<256> bits_;
};

}  // namespace platform
