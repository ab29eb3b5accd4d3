// Saving, backups, the closing question and recovery copies. Every file operation goes through
// the FileSystem layer. The one rule: the only copy of a text on disk is never truncated before
// its replacement is safely written.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/file_names.h"
#include "editor/file_system.h"
#include "editor/line_ends.h"
#include "editor/search_state.h"
#include "file_writing.h"
#include "platform/file_list.h"
#include "platform/group.h"
#include "platform/text_width.h"

namespace editor {
namespace {

using platform::lastComponent;
using platform::parentPath;

// Opens the directory of the file a save writes and gives its last component, found as the
// kernel finds it: the directory part of the name, and of each link's text, is opened by the
// system, which resolves its links and "..", and only the last component is followed here, as
// many times as the system would. False when the directory cannot be opened or the links loop.
bool locateTarget(const std::string& fileName, Directory& dir, std::string& name) {
    FileSystem& fs = fileSystem();
    if (!openDirectory(dir, AT_FDCWD, parentPath(fileName))) return false;
    name = lastComponent(fileName);
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (fs.fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode))
            return true;
        if (hops == 40) break;
        std::vector<char> buf(maxPathLength + 1);
        ssize_t n = fs.readlinkat(dir.fd(), name.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return true;
        const std::string text(buf.data(), static_cast<std::size_t>(n));
        if (!openDirectory(dir, text[0] == '/' ? AT_FDCWD : dir.fd(), parentPath(text)))
            return false;
        name = lastComponent(text);
        if (name.empty()) name = ".";  // a link to a directory, written with a trailing slash
    }
    errno = ELOOP;
    return false;
}

// Copies the file `from` into a new file that then replaces `to`, both in dir; false when it
// could not.
bool copyOver(const Directory& dir, const std::string& from, const std::string& to, mode_t mode) {
    FileSystem& fs = fileSystem();
    int in = fs.openat(dir.fd(), from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (in < 0) return false;
    std::string temp;
    int out = createTemporary(dir.fd(), to, temp);
    if (out < 0) {
        fs.close(in);
        return false;
    }
    bool ok = true;
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        ssize_t n = fs.read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, chunk.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    fs.close(in);
    if (ok) ok = fs.fchmod(out, mode & 07777) == 0 && fs.fsync(out) == 0;
    if (fs.close(out) != 0) ok = false;
    if (ok) ok = fs.renameat(dir.fd(), temp.c_str(), dir.fd(), to.c_str()) == 0;
    if (!ok) {
        fs.unlinkat(dir.fd(), temp.c_str(), 0);
        return false;
    }
    dir.sync();
    return true;
}

enum class Written { ok, notCreated, notWritten };

// The writers below leave in `stamp` the file they wrote into under its name.

// A file that does not exist yet is created directly.
Written createNew(const Directory& dir, const std::string& name,
                  const std::vector<std::uint8_t>& bytes, std::optional<DiskStamp>& stamp) {
    int fd =
        fileSystem().openat(dir.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Written::notCreated;
    if (!writeSyncClose(fd, bytes, &stamp)) return Written::notWritten;
    dir.sync();
    return Written::ok;
}

// A new file with the old one's bits takes its name, so the only copy is never truncated first.
Written replaceByRename(const Directory& dir, const std::string& name, mode_t mode,
                        const std::vector<std::uint8_t>& bytes, std::optional<DiskStamp>& stamp) {
    FileSystem& fs = fileSystem();
    std::string temp;
    int fd = createTemporary(dir.fd(), name, temp);
    if (fd < 0) return Written::notCreated;
    std::optional<DiskStamp> written;
    bool ok = fs.fchmod(fd, mode & 07777) == 0;
    ok = writeSyncClose(fd, bytes, &written) && ok;
    if (ok) ok = fs.renameat(dir.fd(), temp.c_str(), dir.fd(), name.c_str()) == 0;
    if (!ok) {
        fs.unlinkat(dir.fd(), temp.c_str(), 0);
        return Written::notWritten;
    }
    stamp = written;
    dir.sync();
    return Written::ok;
}

// In place: the same inode keeps its links, permission bits and owner.
Written writeInPlace(const Directory& dir, const std::string& name,
                     const std::vector<std::uint8_t>& bytes, std::optional<DiskStamp>& stamp) {
    int fd =
        fileSystem().openat(dir.fd(), name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) return Written::notCreated;
    return writeSyncClose(fd, bytes, &stamp) ? Written::ok : Written::notWritten;
}

}  // namespace

std::vector<std::uint8_t> DocumentEditor::savedBytes() const {
    std::vector<std::uint8_t> out(buffer, buffer + cursorOffset);
    out.insert(out.end(), buffer + cursorOffset + gapLength, buffer + gapLength + textLength);
    if (unixLineEnds) narrowLineEnds(out);
    return out;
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
    // Another name holds another file, which this text has never seen.
    if (*full != fileName) diskStamp.reset();
    fileName = *full;
    if (owner) platform::message(owner, platform::eventBroadcast, cmdUpdateTitle, nullptr);
    bool ok = writeFile();
    if (isClipboard()) fileName.clear();
    return ok;
}

bool DocumentEditor::writeFile() {
    FileSystem& fs = fileSystem();
    Directory dir;
    std::string name;
    if (!locateTarget(fileName, dir, name)) {
        editorPrompt(promptCreateError, &fileName);
        return false;
    }
    const std::string backup = backupName(name);
    const std::vector<std::uint8_t> bytes = savedBytes();

    struct stat st;
    const bool exists = fs.fstatat(dir.fd(), name.c_str(), &st, 0) == 0;
    // Without its owner's write bit a file is read-only, also for root, who could write it.
    if (exists && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        editorPrompt(promptCreateError, &fileName);
        return false;
    }
    // Another program changed the file since it was loaded or saved; one deleted is written again.
    if (exists && diskStamp && !(*diskStamp == DiskStamp::of(st)) &&
        editorPrompt(promptChangedOnDisk, &fileName) != cmdYes)
        return false;
    bool backedUp = false;
    if ((editorFlags & flagBackupFiles) && !diskCopyTorn && backup != name) {
        if (!exists)
            fs.unlinkat(dir.fd(), backup.c_str(), 0);
        else if (S_ISREG(st.st_mode))
            backedUp = copyOver(dir, name, backup, st.st_mode);
    }

    Written result;
    if (!exists) {
        result = createNew(dir, name, bytes, diskStamp);
    } else if (!backedUp && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
               st.st_uid == fs.effectiveUser() && fs.faccessat(dir.fd(), ".", W_OK) == 0) {
        result = replaceByRename(dir, name, st.st_mode, bytes, diskStamp);
    } else {
        result = writeInPlace(dir, name, bytes, diskStamp);
        if (result == Written::notWritten) diskCopyTorn = true;
    }
    if (result != Written::ok) {
        editorPrompt(result == Written::notCreated ? promptCreateError : promptWriteError,
                     &fileName);
        return false;
    }
    modified = false;
    diskCopyTorn = false;
    cleanDigest = Digest::of(bytes);
    discardRecoveryCopy();
    requestUpdate(updateCursor);
    return true;
}

bool DocumentEditor::writeRecoveryFile(std::string& where) {
    FileSystem& fs = fileSystem();
    const std::vector<std::uint8_t> bytes = savedBytes();
    mode_t mode = 0600;
    struct stat st;
    if (!fileName.empty() && fs.stat(fileName.c_str(), &st) == 0) mode = st.st_mode & 0777;
    // The first free name of a series in a directory (never over an existing file), worked on
    // by its last component, so that no path is too long for it.
    auto trySeries = [&](const std::string& dirPath, std::string_view base, bool numbered) {
        Directory dir;
        if (!openDirectory(dir, AT_FDCWD, dirPath)) return false;
        for (int k = numbered ? 1 : 0; k < 1000; ++k) {
            const std::string name = recoveryFileName(base, numbered, k);
            struct stat probe;
            if (fs.fstatat(dir.fd(), name.c_str(), &probe, AT_SYMLINK_NOFOLLOW) == 0) continue;
            int fd = fs.openat(dir.fd(), name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) return false;
            bool ok = fs.fchmod(fd, mode) == 0;
            ok = writeSyncClose(fd, bytes) && ok;
            if (!ok) {
                fs.unlinkat(dir.fd(), name.c_str(), 0);
                return false;
            }
            dir.sync();
            where = platform::joinPath(dirPath, name);
            return true;
        }
        return false;
    };
    const char* home = std::getenv("HOME");
    if (fileName.empty()) {
        std::string cwd = fs.currentDirectory();
        if (!cwd.empty() && trySeries(cwd, "lorapad-untitled-", true)) return true;
        return home && *home && trySeries(home, "lorapad-untitled-", true);
    }
    if (trySeries(parentPath(fileName), lastComponent(fileName), false)) return true;
    return home && *home && trySeries(home, lastComponent(fileName), false);
}

std::string recoveryFileName(std::string_view base, bool numbered, int k) {
    const std::string suffix =
        numbered ? std::to_string(k) + ".SAV" : (k == 0 ? ".SAV" : ".SAV." + std::to_string(k));
    // Cut between code points: a sequence cut short would show as stray bytes.
    const std::string_view stem = base.substr(
        0, platform::fitBytes(platform::localeKind(), base, maxComponentLength - suffix.size()));
    return std::string(stem) + suffix;
}

}  // namespace editor
