/*
 * Makes absolute paths from names as typed and derives the name of a backup from a path's text.
 */
#include "editor/file_names.h"
#include "editor/file_system.h"

namespace editor {

bool pathTooLong(std::string_view path) { return platform::pathTooLong(path); }

std::optional<std::string> fullPath(std::string_view name) {
    // A NUL inside the name would cut it short once passed on as a C string.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string base;
    if (name.front() != '/') {
        base = fileSystem().currentDirectory();
        // An empty result means the lookup failed, and Linux can report a directory outside the
        // root without a leading slash.
        if (base.empty() || base.front() != '/') return std::nullopt;
    }
    std::string result = platform::absolutePath(name, base);
    if (pathTooLong(result)) return std::nullopt;
    return result;
}

std::string backupName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    // Leading dots belong to the stem: "notes.txt" gives "notes.BAK", but ".profile" gives
    // ".profile.BAK" and "a.b/c" gives "a.b/c.BAK".
    std::size_t stem = start;
    while (stem < path.size() && path[stem] == '.') ++stem;
    std::size_t dot = path.rfind('.');
    std::size_t end = dot != std::string_view::npos && dot >= stem ? dot : path.size();
    std::string result(path.substr(0, end));
    result += ".BAK";
    return result;
}

}  // namespace editor
