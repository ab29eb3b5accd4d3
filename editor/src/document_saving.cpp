// Saving, backups, the closing question and recovery copies. Every file operation goes through
// the FileSystem layer. The one rule: the only copy of a text on disk is never truncated before
// its replacement is safely written.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/file_names.h"
#include "editor/file_system.h"
#include "editor/search_state.h"
#include "platform/group.h"

namespace editor {
namespace {

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they name (a bounded number of hops, as the system does).
std::string resolveLinks(std::string path) {
    FileSystem& fs = fileSystem();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (fs.lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(maxPathLength + 1);
        ssize_t n = fs.readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return path;
        std::string target(buf.data(), static_cast<std::size_t>(n));
        if (target[0] != '/') target = directoryOf(path) + "/" + target;
        auto full = fullPath(target);
        if (!full) return path;
        path = *full;
    }
    return path;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    FileSystem& fs = fileSystem();
    while (length > 0) {
        ssize_t n = fs.write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the bytes, puts them on disk and closes fd; false when any step fails (fd is closed).
bool writeSyncClose(int fd, const std::vector<std::uint8_t>& bytes) {
    FileSystem& fs = fileSystem();
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && fs.fsync(fd) == 0;
    if (fs.close(fd) != 0) ok = false;
    return ok;
}

void syncDirectory(const std::string& dir) {
    FileSystem& fs = fileSystem();
    int fd = fs.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    fs.fsync(fd);
    fs.close(fd);
}

// Creates a new private file with an unguessable name beside `besides`; -1 on failure.
int createTemporary(const std::string& besides, std::string& name) {
    static std::mt19937_64 rng{std::random_device{}()};
    FileSystem& fs = fileSystem();
    const std::string dir = directoryOf(besides);
    const std::string base = lastComponent(besides);
    for (int attempt = 0; attempt < 16; ++attempt) {
        static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string suffix;
        for (int i = 0; i < 10; ++i) suffix += digits[rng() % 36];
        name = dir + "/." + base + "." + suffix + ".tmp";
        if (pathTooLong(name)) name = dir + "/.lorapad." + suffix + ".tmp";
        int fd = fs.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Copies the file `from` into a new file that then replaces `to`; false when it could not.
bool copyOver(const std::string& from, const std::string& to, mode_t mode) {
    FileSystem& fs = fileSystem();
    int in = fs.open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (in < 0) return false;
    std::string temp;
    int out = createTemporary(to, temp);
    if (out < 0) {
        fs.close(in);
        return false;
    }
    bool ok = true;
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        ssize_t n = fs.read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        if (!writeAll(out, chunk.data(), static_cast<std::size_t>(n))) { ok = false; break; }
    }
    fs.close(in);
    if (ok) ok = fs.fchmod(out, mode & 07777) == 0 && fs.fsync(out) == 0;
    if (fs.close(out) != 0) ok = false;
    if (ok) ok = fs.rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) {
        fs.unlink(temp.c_str());
        return false;
    }
    syncDirectory(directoryOf(to));
    return true;
}

}  // namespace

std::vector<std::uint8_t> DocumentEditor::savedBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(textLength);
    for (std::uint16_t p = 0; p < textLength; ++p) {
        std::uint8_t c = charAt(p);
        // A Unix text keeps LF alone on disk; a lone CR is written as it stands.
        if (unixLineEnds && c == 13 && p + 1 < textLength && charAt(static_cast<std::uint16_t>(p + 1)) == 10)
            continue;
        out.push_back(c);
    }
    return out;
}

void DocumentEditor::handleEvent(platform::Event& event) {
    TextEditor::handleEvent(event);
    if (event.what != platform::eventCommand) return;
    switch (event.message.command) {
        case cmdSave:
            save();
            clearEvent(event);
            break;
        case cmdSaveAs:
            saveAs();
            clearEvent(event);
            break;
        default:
            break;
    }
}

bool DocumentEditor::valid(std::uint16_t command) {
    if (command == cmdValid) return isValid;
    if (!modified) return true;
    std::uint16_t answer = editorPrompt(fileName.empty() ? promptSaveUntitled : promptSaveModified, &fileName);
    switch (answer) {
        case cmdYes:
            return save();
        case cmdNo:
            modified = false;
            return true;
        case cmdCancel:
            return false;
        default:
            return true;
    }
}

bool DocumentEditor::save() { return fileName.empty() ? saveAs() : writeFile(); }

bool DocumentEditor::saveAs() {
    std::string chosen = fileName;
    if (editorPrompt(promptSaveAs, &chosen) == cmdCancel) return false;
    auto full = fullPath(chosen);
    if (!full) {
        // A name that cannot be a path (too long, or no working directory) cannot be created.
        std::string shown = chosen;
        editorPrompt(promptCreateError, &shown);
        return false;
    }
    fileName = *full;
    if (owner) platform::message(owner, platform::eventBroadcast, cmdUpdateTitle, nullptr);
    bool ok = writeFile();
    if (isClipboard()) fileName.clear();
    return ok;
}

bool DocumentEditor::writeFile() {
    FileSystem& fs = fileSystem();
    const std::string target = resolveLinks(fileName);
    const std::string backup = backupName(target);
    const std::string dir = directoryOf(target);
    const std::vector<std::uint8_t> bytes = savedBytes();

    struct stat st;
    const bool exists = fs.stat(target.c_str(), &st) == 0;
    bool backedUp = false;
    if ((editorFlags & flagBackupFiles) && !diskCopyTorn) {
        if (!exists) {
            if (backup != target) fs.unlink(backup.c_str());
        } else if (backup != target && S_ISREG(st.st_mode)) {
            backedUp = copyOver(target, backup, st.st_mode);
        }
    }

    bool ok = true;
    if (!exists) {
        int fd = fs.open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            editorPrompt(promptCreateError, &fileName);
            return false;
        }
        ok = writeSyncClose(fd, bytes);
        if (ok) syncDirectory(dir);
    } else {
        const bool replaceable = !backedUp && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                                 st.st_uid == fs.effectiveUser() && fs.access(dir.c_str(), W_OK) == 0;
        if (replaceable) {
            std::string temp;
            int fd = createTemporary(target, temp);
            if (fd < 0) {
                editorPrompt(promptCreateError, &fileName);
                return false;
            }
            ok = fs.fchmod(fd, st.st_mode & 07777) == 0;
            ok = writeSyncClose(fd, bytes) && ok;
            if (ok) ok = fs.rename(temp.c_str(), target.c_str()) == 0;
            if (!ok) fs.unlink(temp.c_str());
            if (ok) syncDirectory(dir);
        } else {
            // In place: the same inode keeps its links, permission bits and owner.
            int fd = fs.open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0);
            if (fd < 0) {
                editorPrompt(promptCreateError, &fileName);
                return false;
            }
            ok = writeSyncClose(fd, bytes);
            if (!ok) diskCopyTorn = true;
        }
    }
    if (!ok) {
        editorPrompt(promptWriteError, &fileName);
        return false;
    }
    modified = false;
    diskCopyTorn = false;
    requestUpdate(updateCursor);
    return true;
}

bool DocumentEditor::writeRecoveryFile(std::string& where) {
    FileSystem& fs = fileSystem();
    const std::vector<std::uint8_t> bytes = savedBytes();
    mode_t mode = 0600;
    struct stat st;
    if (!fileName.empty() && fs.stat(fileName.c_str(), &st) == 0) mode = st.st_mode & 0777;
    auto tryWrite = [&](const std::string& path) {
        if (pathTooLong(path)) return false;
        int fd = fs.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        bool ok = fs.fchmod(fd, mode) == 0;
        ok = writeSyncClose(fd, bytes) && ok;
        if (!ok) fs.unlink(path.c_str());
        return ok;
    };
    // The first free name of a series: base, base.1, base.2 ... (never over an existing file).
    auto trySeries = [&](const std::string& base, bool numberFirst) {
        for (int k = numberFirst ? 1 : 0; k < 1000; ++k) {
            std::string path = numberFirst ? base + std::to_string(k) + ".SAV"
                                           : (k == 0 ? base + ".SAV" : base + ".SAV." + std::to_string(k));
            struct stat probe;
            if (fs.lstat(path.c_str(), &probe) == 0) continue;
            if (tryWrite(path)) {
                where = path;
                return true;
            }
            return false;
        }
        return false;
    };
    const char* home = std::getenv("HOME");
    if (fileName.empty()) {
        std::string cwd = fs.currentDirectory();
        if (!cwd.empty() && trySeries(cwd + "/lorapad-untitled-", true)) return true;
        return home && *home && trySeries(std::string(home) + "/lorapad-untitled-", true);
    }
    if (trySeries(fileName, false)) return true;
    return home && *home && trySeries(std::string(home) + "/" + lastComponent(fileName), false);
}

}  // namespace editor
