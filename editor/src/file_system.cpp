/*
 * Passes file operations on to the POSIX calls of the same name and holds the one pointer through
 * which callers reach them. Callers ask fileSystem() for the current implementation, which
 * setFileSystem can replace. The wrappers leave errno as the system call set it, and callers
 * depend on that to tell failures apart; listing a directory and finding the current one add some
 * handling of their own.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "editor/file_system.h"

namespace editor {

int PosixFileSystem::openat(int dir, const char* path, int flags, mode_t mode) {
    return ::openat(dir, path, flags, mode);
}
ssize_t PosixFileSystem::read(int fd, void* buf, std::size_t count) {
    return ::read(fd, buf, count);
}
ssize_t PosixFileSystem::write(int fd, const void* buf, std::size_t count) {
    return ::write(fd, buf, count);
}
int PosixFileSystem::fsync(int fd) { return ::fsync(fd); }
int PosixFileSystem::close(int fd) { return ::close(fd); }
int PosixFileSystem::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int PosixFileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixFileSystem::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int PosixFileSystem::fstatat(int dir, const char* path, struct stat* st, int flags) {
    return ::fstatat(dir, path, st, flags);
}
int PosixFileSystem::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int PosixFileSystem::faccessat(int dir, const char* path, int mode) {
    // With flags 0 the check is made for the real user and group, not the effective ones.
    return ::faccessat(dir, path, mode, 0);
}
ssize_t PosixFileSystem::readlinkat(int dir, const char* path, char* buf, std::size_t size) {
    return ::readlinkat(dir, path, buf, size);
}
int PosixFileSystem::renameat(int fromDir, const char* from, int toDir, const char* to) {
    return ::renameat(fromDir, from, toDir, to);
}
int PosixFileSystem::unlinkat(int dir, const char* path, int flags) {
    return ::unlinkat(dir, path, flags);
}

int PosixFileSystem::mkdirat(int dir, const char* path, mode_t mode) {
    return ::mkdirat(dir, path, mode);
}
int PosixFileSystem::flock(int fd, int operation) { return ::flock(fd, operation); }

int PosixFileSystem::listDirectory(int fd, std::vector<std::string>& names) {
    // A directory stream of its own, so the caller's descriptor keeps its offset.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return -1;
    // On success the stream owns the descriptor and closedir closes it; on failure it must be
    // closed by hand.
    DIR* d = ::fdopendir(own);
    if (d == nullptr) {
        ::close(own);
        return -1;
    }
    names.clear();
    // readdir returns null both at the end and on an error, so only an errno cleared beforehand
    // tells them apart.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // closedir may change errno, so the outcome of the reading is saved first and put back for the
    // caller.
    const int error = errno;
    ::closedir(d);
    errno = error;
    return error == 0 ? 0 : -1;
}

std::string PosixFileSystem::currentDirectory() {
    std::vector<char> buf(PATH_MAX + 1);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // ERANGE means the buffer is too small and is worth another try at twice the size; other
        // errors give an empty string.
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

uid_t PosixFileSystem::effectiveUser() { return ::geteuid(); }

namespace {

PosixFileSystem posixFileSystem;
FileSystem* current = &posixFileSystem;

}  // namespace

FileSystem& fileSystem() { return *current; }

// Null brings back the POSIX implementation. The returned pointer lets a caller restore what was
// set before; ownership stays with the caller.
FileSystem* setFileSystem(FileSystem* fs) {
    FileSystem* previous = current;
    current = fs != nullptr ? fs : &posixFileSystem;
    return previous;
}

}  // namespace editor
