#pragma once
// Every file-system call the editor makes goes through FileSystem, so tests can make any one of
// them fail. The calls keep POSIX conventions: -1 (or a null result) with errno set on failure.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace editor {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int fd, void* buf, std::size_t count) = 0;
    virtual ssize_t write(int fd, const void* buf, std::size_t count) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int ftruncate(int fd, off_t length) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;

    virtual int stat(const char* path, struct stat* st) = 0;
    virtual int lstat(const char* path, struct stat* st) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    virtual int access(const char* path, int mode) = 0;
    virtual ssize_t readlink(const char* path, char* buf, std::size_t size) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;

    // The working directory as an absolute path; empty (errno set) when it cannot be had.
    virtual std::string currentDirectory() = 0;
    virtual uid_t effectiveUser() = 0;
};

// Passes every call straight to the system. Tests derive from it and override what should fail.
class PosixFileSystem : public FileSystem {
public:
    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buf, std::size_t count) override;
    ssize_t write(int fd, const void* buf, std::size_t count) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int ftruncate(int fd, off_t length) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int stat(const char* path, struct stat* st) override;
    int lstat(const char* path, struct stat* st) override;
    int fstat(int fd, struct stat* st) override;
    int access(const char* path, int mode) override;
    ssize_t readlink(const char* path, char* buf, std::size_t size) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;
    std::string currentDirectory() override;
    uid_t effectiveUser() override;
};

// The file system in use: the POSIX one unless a test installed another.
FileSystem& fileSystem();
// Installs fs (nullptr: the POSIX one again) and returns the one it replaces. The caller keeps
// ownership of fs.
FileSystem* setFileSystem(FileSystem* fs);

}  // namespace editor
