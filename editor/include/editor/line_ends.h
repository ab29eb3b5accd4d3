#pragma once
// Line ends as texts cross an editor's edge. An editor's text breaks its lines with CR LF
// (platform::asciiCr, platform::asciiLf); a Unix file, a paste and the terminal's clipboard
// may hold LF alone. Loading, saving, pasting and copying out convert here and nowhere else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_stepper.h"

namespace editor {

// Whether a file's text has Unix line ends: line feeds and no carriage return at all.
bool hasUnixLineEnds(const std::uint8_t* text, std::size_t length);

// The `length` bytes at `text` with each LF widened to CR LF, written from the back so that
// they end at `end`; `text` may lie at the front of that room itself.
void widenLineEnds(const std::uint8_t* text, std::size_t length, std::uint8_t* end);

// Each CR LF of `text` (a std::string or a byte vector) narrowed to LF, as a Unix file keeps
// it; a lone CR stays as it stands.
template <class Bytes>
void narrowLineEnds(Bytes& text) {
    std::size_t to = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c == platform::asciiCr && i + 1 < text.size() &&
            static_cast<std::uint8_t>(text[i + 1]) == platform::asciiLf)
            continue;
        text[to++] = text[i];
    }
    text.resize(to);
}

// An outside text (a paste) with each of its line ends, CR LF, a lone CR or a lone LF, as the
// CR LF of an editor's text.
std::string editorLineEnds(std::string_view outside);

}  // namespace editor
