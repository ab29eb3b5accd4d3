/*
 * Provides the steps for putting a file on disk through the current FileSystem. A writer opens a
 * directory, creates a temporary in it, and passes the descriptor to writeSyncClose, which takes
 * it over and closes it. Renaming the temporary into place is left to the writer.
 */
#include "file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "editor/file_names.h"
#include "editor/file_system.h"

namespace editor {

bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    FileSystem& fs = fileSystem();
    while (length > 0) {
        ssize_t n = fs.write(fd, data, length);
        // A write may be interrupted or take only part of the bytes, so the loop goes on from
        // where it stopped.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeSyncClose(int fd, const std::vector<std::uint8_t>& bytes,
                    std::optional<DiskStamp>* stamp) {
    FileSystem& fs = fileSystem();
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && fs.fsync(fd) == 0;
    struct stat st;
    // The stamp needs the open descriptor, and is taken after the writes so that it shows their
    // size and time.
    if (stamp != nullptr && fs.fstat(fd, &st) == 0) *stamp = DiskStamp::of(st);
    if (fs.close(fd) != 0) ok = false;
    return ok;
}

void Directory::reset(int fd) {
    if (fd_ >= 0) fileSystem().close(fd_);
    fd_ = fd;
}

void Directory::sync() const { fileSystem().fsync(fd_); }

bool openDirectory(Directory& dir, int at, const std::string& path) {
    dir.reset(fileSystem().openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    return dir.fd() >= 0;
}

std::string randomName(std::size_t length) {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += digits[random() % 36];
    return name;
}

int createTemporary(int dir, const std::string& besides, std::string& name) {
    FileSystem& fs = fileSystem();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string suffix = randomName(12);
        name = "." + besides + "." + suffix + ".tmp";
        // The dots, suffix and ending add 18 characters to the name, which can push a long one
        // past the limit for a component.
        if (name.size() > maxComponentLength) name = ".lorapad." + suffix + ".tmp";
        int fd = fs.openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0600);
        if (fd >= 0) return fd;
        // Only a name already taken is worth another try with a new suffix.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace editor
