#include <vector>

#include "editor/file_names.h"
#include "editor/file_system.h"

namespace editor {

bool pathTooLong(std::string_view path) { return platform::pathTooLong(path); }

std::optional<std::string> fullPath(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string joined;
    if (name.front() != '/') {
        joined = fileSystem().currentDirectory();
        if (joined.empty() || joined.front() != '/') return std::nullopt;
        joined += '/';
    }
    joined += name;

    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    if (result.empty()) result = "/";
    if (pathTooLong(result)) return std::nullopt;
    return result;
}

std::string backupName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t stem = start;
    while (stem < path.size() && path[stem] == '.') ++stem;
    std::size_t dot = path.rfind('.');
    std::size_t end = dot != std::string_view::npos && dot >= stem ? dot : path.size();
    std::string result(path.substr(0, end));
    result += ".BAK";
    return result;
}

}  // namespace editor
