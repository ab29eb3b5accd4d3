#pragma once
// Shared by the writers of files (saving, backups, recovery files and copies): whole writes,
// directories held open by descriptor, and private temporaries. Every call goes through the
// FileSystem layer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/document_editor.h"

namespace editor {

bool writeAll(int fd, const std::uint8_t* data, std::size_t length);

// Writes the bytes, puts them on disk and closes fd; false when any step fails (fd is closed).
// `stamp`, when given, gets the file as it was left, also after a failure.
bool writeSyncClose(int fd, const std::vector<std::uint8_t>& bytes,
                    std::optional<DiskStamp>* stamp = nullptr);

// A directory held open while files in it are worked on: every name inside it is one
// component, so a file that could be created can be written again however long its full path.
class Directory {
public:
    Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory() { reset(-1); }
    int fd() const { return fd_; }
    void reset(int fd);
    void sync() const;

private:
    int fd_ = -1;
};

bool openDirectory(Directory& dir, int at, const std::string& path);

// Creates a new private file (mode 0600, never through a link) with an unguessable name beside
// `besides` in dir; -1 on failure.
int createTemporary(int dir, const std::string& besides, std::string& name);

// Letters and digits no one can guess.
std::string randomName(std::size_t length);

}  // namespace editor
