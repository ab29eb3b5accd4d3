#pragma once
// What the file and change-directory dialogs know about the file system, apart from any view:
// wildcard matching, textual path resolution, the system's name limits, and directory listings.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest full path and the longest path component the system takes (bytes).
inline constexpr std::size_t maxPathBytes = 4095;
inline constexpr std::size_t maxComponentBytes = 255;

// fnmatch with case folding and without the leading-dot rule (so "*" lists dot files); a
// pattern ending in ".*" also matches a name without a dot that matches the pattern's stem, so
// "*.*" matches README.
bool matchWildcard(std::string_view pattern, std::string_view name);
// Whether a name holds a wildcard character ('*', '?' or '[').
bool hasWildcard(std::string_view name);

// `name` as a full path: taken against `base` (absolute) unless it starts with '/', with "."
// and ".." resolved textually (".." of the root is the root), repeated slashes collapsed and
// no trailing slash but the root's. Letter case is kept; nothing is ever cut.
std::string absolutePath(std::string_view name, std::string_view base);
// The directory holding a path, and its last component: "/" for "/x" and for "/"; for a
// relative path its directory part, "." for a name without a slash (the directory it is taken
// in). The last component of "/" and of "a/" is empty.
std::string parentPath(std::string_view path);
std::string_view lastComponent(std::string_view path);
// `name` inside the directory `dir` (both given; no resolution).
std::string joinPath(std::string_view dir, std::string_view name);
// A full path the system would refuse: over maxPathBytes, or a component over
// maxComponentBytes.
bool pathTooLong(std::string_view fullPath);

// The working directory as a full path; "/" when it cannot be told.
std::string currentDirectory();
// Whether a full path names a directory (following links).
bool isDirectory(const std::string& fullPath);
// Whether a full path names an existing file or directory (following links).
bool pathExists(const std::string& fullPath);

struct FileEntry {
    std::string name;  // ".." for the parent directory
    bool directory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// The directory's subdirectories (".." first, unless it is the root) and then its other
// entries that match the wildcard, each group sorted without regard to case, dot names
// included. False, with `out` untouched, when the directory cannot be read.
bool readFileList(const std::string& dir, std::string_view wildcard, std::vector<FileEntry>& out);
// The directory's subdirectories alone (no ".."), sorted without regard to case.
bool readSubdirectories(const std::string& dir, std::vector<std::string>& out);

// Case-blind order for names, ties broken by the bytes so the order is total.
bool lessIgnoringCase(std::string_view a, std::string_view b);
// "YYYY-MM-DD HH:MM" in local time.
std::string formatFileTime(std::time_t t);

}  // namespace platform
