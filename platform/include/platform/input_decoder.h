#pragma once
// Terminal input bytes to input events: keys with PC codes and shift state, SGR (and X10) mouse
// reports, bracketed pastes. A pure decoder: it keeps no input and never reads the clock; the
// caller keeps the unread bytes and says how long the input has been idle.
//
// Understood: the xterm family (CSI and SS3 with modifier parameters 2-8, modifyOtherKeys and
// CSI u forms), the Linux console (ESC [ [ A..E), screen and tmux (ESC [ 1 ~, ESC [ 4 ~ ...),
// ESC-prefixed keys as Alt, typed UTF-8 (mapped to code page 437) and the key strings of the
// terminal description added with addKey.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/text_stepper.h"

namespace platform {

struct DecodeResult {
    enum Status : std::uint8_t {
        event,     // the first `consumed` bytes gave `ev`
        ignored,   // the first `consumed` bytes are swallowed (unknown sequence, unmappable text)
        needMore,  // the bytes begin something longer; call again with more or after a wait
        report,    // the first `consumed` bytes are the terminal's answer to a mode query
    };
    Status status = needMore;
    std::size_t consumed = 0;
    InputEvent ev;
    int mode = 0,
        modeValue =
            0;  // report: the private mode and its state (DECRPM: 0 unknown, 1 set, 2 reset ...)
};

class InputDecoder {
public:
    static constexpr int defaultEscapeDelayMs = 50;
    // A bracketed paste whose end marker does not come within this idle time ends where it is.
    static constexpr int pasteIdleLimitMs = 2000;

    // `typed`: the kind of the locale's text. In a UTF-8 one typed characters are decoded and
    // carry their code point, keyed by their code-page-437 byte; otherwise bytes pass as they
    // are. Pastes pass as they are either way.
    explicit InputDecoder(int escapeDelayMs = defaultEscapeDelayMs,
                          TextKind typed = TextKind::utf8);

    // A key string of the terminal description, such as "\x1b[1;5D" for Ctrl+Left. It takes
    // precedence over the built-in meaning of the same bytes. Strings that are not shaped like
    // a key sequence (ESC [ ..., ESC O ..., or a single byte) are refused.
    bool addKey(std::string_view sequence, KeyId key, std::uint8_t modifiers = 0);

    // Decodes the start of `bytes`. `idleMs` is the time since the last of these bytes arrived;
    // once it reaches the Escape delay, an incomplete sequence is settled (a lone ESC is Esc,
    // ESC [ and ESC O are Alt+[ and Alt+O, a cut-off sequence is swallowed). With empty input
    // the result is needMore. Every other result consumes at least one byte.
    DecodeResult decode(std::string_view bytes, int idleMs) const;

    // How long the caller should wait before calling again with needMore input; -1 for ever.
    int settleAfterMs(std::string_view bytes) const;

    int escapeDelayMs() const { return escapeDelay_; }

private:
    struct Entry {
        KeyId key;
        std::uint8_t modifiers = 0;
    };
    struct Step;
    Step decodeEscape(std::string_view bytes, int idleMs) const;
    Step decodeText(std::string_view bytes, bool settled) const;
    Step interpret(std::string_view seq) const;
    // The families of sequences interpret() tells apart.
    static Step mouseStep(std::size_t length, std::optional<InputEvent> event);
    static Step interpretX10Mouse(std::string_view seq);
    static Step interpretSgrMouse(std::size_t length, char final, const std::vector<int>& params);
    static Step interpretSs3(std::size_t length, char final, const std::vector<int>& params);
    static Step interpretCsiKey(std::size_t length, char final, const std::vector<int>& params);
    static Step interpretModeReport(std::size_t length, std::string_view params);

    int escapeDelay_;
    TextKind typed_;
    std::map<std::string, Entry, std::less<>> table_;  // the sequences of two bytes and more
    // The single-byte keys by byte: every typed character asks, so it is one look, not a
    // search of the sequences.
    std::array<std::optional<Entry>, 256> byteKeys_{};
};

// The input event in printable form for the input log: "key Ctrl+K 0x250B shift=04",
// "mouseDown 1 at 10,3", "paste 12 bytes".
std::string describeEvent(const InputEvent& ev);
// Bytes in printable form: ESC as \e, control bytes as ^X (DEL ^?), \ and ^ escaped with \,
// bytes from 0x80 up as \xHH.
std::string printableBytes(std::string_view bytes);

}  // namespace platform
