#pragma once
// Reading and writing whole files as bytes, for tests that check what lands on disk.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The path a call relative to a directory descriptor names, for fault layers that pick calls
// by where they land. "." names the directory itself.
inline std::string pathAt(int dir, const char* name) {
    if (name[0] == '/') return name;
    std::filesystem::path base =
        dir == AT_FDCWD ? std::filesystem::current_path()
                        : std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(dir));
    return std::string_view(name) == "." ? base.string() : (base / name).string();
}

}  // namespace test_support
