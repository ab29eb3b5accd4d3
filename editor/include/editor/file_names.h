#pragma once
// File names as the editor keeps them: full absolute paths, never cut, letter case kept.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_list.h"

namespace editor {

// The system's limits, as the file dialogs apply them.
constexpr std::size_t maxPathLength = platform::maxPathBytes;            // bytes of a whole path
constexpr std::size_t maxComponentLength = platform::maxComponentBytes;  // bytes of one component

// The name as an absolute path: relative names are taken against the working directory, empty
// components and "." are dropped and ".." removes the component before it (textually, without
// looking at links; ".." at the root stays at the root). Nothing when the name is empty, holds
// a NUL byte, the working directory is unknown, or the result is too long (a path over
// maxPathLength bytes or a component over maxComponentLength).
std::optional<std::string> fullPath(std::string_view name);

// True when a path (as given) is longer than the system allows.
bool pathTooLong(std::string_view path);

// The backup name of a path: its last component up to its last dot, then ".BAK", in the same
// directory. Leading dots of the component start no extension: ".profile" gives ".profile.BAK".
std::string backupName(std::string_view path);

}  // namespace editor
