#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "editor/file_system.h"

namespace editor {

int PosixFileSystem::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t PosixFileSystem::read(int fd, void* buf, std::size_t count) { return ::read(fd, buf, count); }
ssize_t PosixFileSystem::write(int fd, const void* buf, std::size_t count) { return ::write(fd, buf, count); }
int PosixFileSystem::fsync(int fd) { return ::fsync(fd); }
int PosixFileSystem::close(int fd) { return ::close(fd); }
int PosixFileSystem::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int PosixFileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixFileSystem::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int PosixFileSystem::stat(const char* path, struct stat* st) { return ::stat(path, st); }
int PosixFileSystem::lstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int PosixFileSystem::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int PosixFileSystem::access(const char* path, int mode) { return ::access(path, mode); }
ssize_t PosixFileSystem::readlink(const char* path, char* buf, std::size_t size) {
    return ::readlink(path, buf, size);
}
int PosixFileSystem::rename(const char* from, const char* to) { return ::rename(from, to); }
int PosixFileSystem::unlink(const char* path) { return ::unlink(path); }

std::string PosixFileSystem::currentDirectory() {
    std::vector<char> buf(PATH_MAX + 1);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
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

FileSystem* setFileSystem(FileSystem* fs) {
    FileSystem* previous = current;
    current = fs != nullptr ? fs : &posixFileSystem;
    return previous;
}

}  // namespace editor
