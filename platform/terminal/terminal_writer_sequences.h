#pragma once
// The writer's fixed sequences: those not taken from the terminal's description. Every sequence
// it may send, these and the description's, is listed with its source in platform/README.md
// ("Every sequence the writer may send"); a new one goes there too.
namespace platform::writer::seq {

constexpr const char* csi = "\x1b[";
constexpr const char* sgrEnd = "m";
constexpr const char* marginsModeOn = "\x1b[?69h";
constexpr const char* marginsModeOff = "\x1b[?69l";
constexpr const char* marginsFull = "\x1b[s";
constexpr const char* marginsEnd = "s";  // after CSI Pl ; Pr
constexpr const char* attributesOff = "\x1b[0m";
constexpr const char* insertColumns = "'}";  // after CSI and the count
constexpr const char* deleteColumns = "'~";

}  // namespace platform::writer::seq
