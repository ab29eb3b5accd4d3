/*
 * Reads directories into sorted lists and does the path arithmetic that goes with them. The path
 * functions work on text alone, without looking at links on disk, while the stat helpers ask the
 * file system. readFileList joins both: it collects entries, splits directories from files,
 * filters the files by pattern, sorts each part and puts a parent entry in front. Both readers
 * leave the caller's output as it was when the directory cannot be opened.
 */
#include "platform/file_list.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {
namespace {

// The cast matters: tolower is undefined for a negative char other than EOF.
int foldByte(char c) { return std::tolower(static_cast<unsigned char>(c)); }

bool fnmatchFolded(const std::string& pattern, const std::string& name) {
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Calls f(name) for every entry but "." and ".."; false when the directory cannot be read.
template <class F>
bool forEachEntry(const std::string& dir, F f) {
    std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
    if (!d) return false;
    while (dirent* e = readdir(d.get())) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        f(std::string(name));
    }
    return true;
}

}  // namespace

bool hasWildcard(std::string_view name) {
    return name.find_first_of("*?[") != std::string_view::npos;
}

bool matchWildcard(std::string_view pattern, std::string_view name) {
    const std::string p(pattern);
    const std::string n(name);
    if (fnmatchFolded(p, n)) return true;
    // A pattern ending in ".*" also takes names without a dot, matched against the part before it:
    // "*.*" finds "makefile" and "read.*" finds "read".
    if (p.size() >= 2 && p.ends_with(".*") && n.find('.') == std::string::npos)
        return fnmatchFolded(p.substr(0, p.size() - 2), n);
    return false;
}

// Splits into components and rebuilds the path, dropping empty parts, "." and trailing slashes.
// "../c" on "/a/b" gives a, b, then drops b and adds c: "/a/c". The parts are views into the
// arguments until they are copied to out.
std::string absolutePath(std::string_view name, std::string_view base) {
    std::vector<std::string_view> parts;
    auto take = [&parts](std::string_view path) {
        std::size_t i = 0;
        // i may equal the size, for an empty last part; the step to j + 1 then passes the end and
        // stops the loop.
        while (i <= path.size()) {
            std::size_t j = path.find('/', i);
            if (j == std::string_view::npos) j = path.size();
            std::string_view part = path.substr(i, j - i);
            if (part == "..") {
                // A ".." at the root is dropped, so "/.." comes out as "/".
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            i = j + 1;
        }
    };
    // An absolute name ignores the base.
    if (!name.starts_with('/')) take(base);
    take(name);
    if (parts.empty()) return "/";
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives ".".
std::string parentPath(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string_view lastComponent(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    // The root already ends in a slash and gets no second one. An empty dir yields a path from the
    // root.
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

bool pathTooLong(std::string_view fullPath) {
    if (fullPath.size() > maxPathBytes) return true;
    // A path within the total limit can still fail on a single component.
    std::size_t i = 0;
    while (i <= fullPath.size()) {
        std::size_t j = fullPath.find('/', i);
        if (j == std::string_view::npos) j = fullPath.size();
        if (j - i > maxComponentBytes) return true;
        i = j + 1;
    }
    return false;
}

std::string currentDirectory() {
    std::string buf(maxPathBytes + 1, '\0');
    if (!getcwd(buf.data(), buf.size())) return "/";
    // Cuts the buffer back to the terminator getcwd wrote.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool isDirectory(const std::string& fullPath) {
    struct stat st {};
    return stat(fullPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& fullPath) {
    struct stat st {};
    return stat(fullPath.c_str(), &st) == 0;
}

// Compares with case folded and settles ties by the plain bytes, so "A" and "a" sit side by side
// in a fixed order and the sort has no equal names that differ.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
    const auto folded = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return foldByte(x) <=> foldByte(y); });
    if (folded != 0) return folded < 0;
    return a < b;
}

bool readFileList(const std::string& dir, std::string_view wildcard, std::vector<FileEntry>& out) {
    std::vector<FileEntry> dirs;
    std::vector<FileEntry> files;
    const bool ok = forEachEntry(dir, [&](std::string name) {
        struct stat st {};
        // Built before name is moved into the entry below.
        std::string path = joinPath(dir, name);
        // A dangling link still shows, as a file of its own.
        if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return;
        FileEntry e{std::move(name), S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size),
                    st.st_mtime};
        // Directories are listed whatever the pattern, so the user can still walk through them.
        if (e.directory)
            dirs.push_back(std::move(e));
        else if (matchWildcard(wildcard, e.name))
            files.push_back(std::move(e));
    });
    if (!ok) return false;
    auto byName = [](const FileEntry& a, const FileEntry& b) {
        return lessIgnoringCase(a.name, b.name);
    };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Cleared only now that the read has succeeded.
    out.clear();
    // The root has no parent entry. Elsewhere ".." goes first, with zero size and time if the
    // parent cannot be examined.
    if (absolutePath(dir, "/") != "/") {
        FileEntry up{"..", true, 0, 0};
        struct stat st {};
        if (stat(parentPath(absolutePath(dir, "/")).c_str(), &st) == 0) {
            up.size = static_cast<std::uint64_t>(st.st_size);
            up.modified = st.st_mtime;
        }
        out.push_back(std::move(up));
    }
    for (auto& e : dirs) out.push_back(std::move(e));
    for (auto& e : files) out.push_back(std::move(e));
    return true;
}

bool readSubdirectories(const std::string& dir, std::vector<std::string>& out) {
    std::vector<std::string> dirs;
    // isDirectory follows links, so a link to a directory counts as one.
    const bool ok = forEachEntry(dir, [&](std::string name) {
        if (isDirectory(joinPath(dir, name))) dirs.push_back(std::move(name));
    });
    if (!ok) return false;
    std::sort(dirs.begin(), dirs.end(),
              [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
    out = std::move(dirs);
    return true;
}

std::string formatFileTime(std::time_t t) {
    std::tm tm{};
    // A time that cannot be converted gives an empty string.
    if (!localtime_r(&t, &tm)) return "";
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return std::string(buf, n);
}

}  // namespace platform
