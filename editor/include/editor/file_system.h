#pragma once
// Every file-system call the editor makes goes through FileSystem, so tests can make any one of
// them fail. The calls keep POSIX conventions: -1 (or a null result) with errno set on failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace editor {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Names are taken relative to a directory descriptor, or to the working directory for
    // AT_FDCWD, so that a file deep below a long path can be worked on by its last component.
    virtual int openat(int dir, const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int fd, void* buf, std::size_t count) = 0;
    virtual ssize_t write(int fd, const void* buf, std::size_t count) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int ftruncate(int fd, off_t length) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;

    virtual int fstatat(int dir, const char* path, struct stat* st, int flags) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    virtual int faccessat(int dir, const char* path, int mode) = 0;
    virtual ssize_t readlinkat(int dir, const char* path, char* buf, std::size_t size) = 0;
    virtual int renameat(int fromDir, const char* from, int toDir, const char* to) = 0;
    virtual int unlinkat(int dir, const char* path, int flags) = 0;
    virtual int mkdirat(int dir, const char* path, mode_t mode) = 0;
    virtual int flock(int fd, int operation) = 0;
    // The names in the directory fd refers to, "." and ".." left out; -1 on failure. fd stays
    // open and is not moved.
    virtual int listDirectory(int fd, std::vector<std::string>& names) = 0;

    // The working directory as an absolute path; empty (errno set) when it cannot be had.
    virtual std::string currentDirectory() = 0;
    virtual uid_t effectiveUser() = 0;

    // The same calls by path.
    int open(const char* path, int flags, mode_t mode) {
        return openat(AT_FDCWD, path, flags, mode);
    }
    int stat(const char* path, struct stat* st) { return fstatat(AT_FDCWD, path, st, 0); }
    int lstat(const char* path, struct stat* st) {
        return fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW);
    }
    int access(const char* path, int mode) { return faccessat(AT_FDCWD, path, mode); }
    ssize_t readlink(const char* path, char* buf, std::size_t size) {
        return readlinkat(AT_FDCWD, path, buf, size);
    }
    int rename(const char* from, const char* to) { return renameat(AT_FDCWD, from, AT_FDCWD, to); }
    int unlink(const char* path) { return unlinkat(AT_FDCWD, path, 0); }
};

// Passes every call straight to the system. Tests derive from it and override what should fail.
class PosixFileSystem : public FileSystem {
public:
    int openat(int dir, const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buf, std::size_t count) override;
    ssize_t write(int fd, const void* buf, std::size_t count) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int ftruncate(int fd, off_t length) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int fstatat(int dir, const char* path, struct stat* st, int flags) override;
    int fstat(int fd, struct stat* st) override;
    int faccessat(int dir, const char* path, int mode) override;
    ssize_t readlinkat(int dir, const char* path, char* buf, std::size_t size) override;
    int renameat(int fromDir, const char* from, int toDir, const char* to) override;
    int unlinkat(int dir, const char* path, int flags) override;
    int mkdirat(int dir, const char* path, mode_t mode) override;
    int flock(int fd, int operation) override;
    int listDirectory(int fd, std::vector<std::string>& names) override;
    std::string currentDirectory() override;
    uid_t effectiveUser() override;
};

// The file system in use: the POSIX one unless a test installed another.
FileSystem& fileSystem();
// Installs fs (nullptr: the POSIX one again) and returns the one it replaces. The caller keeps
// ownership of fs.
FileSystem* setFileSystem(FileSystem* fs);

}  // namespace editor
