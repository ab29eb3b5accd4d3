/*
 * Keeps recovery copies of texts in a private directory, where a later process can find what an
 * ended one left. A store works under a session, a random name whose lock file it holds with
 * flock; the system drops that lock when the process ends, which tells dead sessions from running
 * ones. leftCopies locks the dead sessions and keeps the locks in left_ while read, adopt and
 * discard work on their copies, until releaseLeft tidies up. Each of these operations opens and
 * checks the directory again through useDirectory.
 */
#include "editor/recovery_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "editor/file_names.h"
#include "editor/file_system.h"
#include "file_writing.h"
#include "platform/file_list.h"

namespace editor {
namespace {

constexpr std::string_view magic = "lorapad recovery 1\n";
constexpr std::string_view copyEnding = ".recovery";
constexpr std::string_view lockEnding = ".lock";
constexpr std::size_t sessionLength = 16;  // letters and digits, as randomName makes them
// The largest copy there can be: the header, the longest path and the longest text.
constexpr std::size_t largestCopy = 8192 + maxPathLength + maxTextLength;

RecoveryStore* current = nullptr;

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The session a name of the directory belongs to: SESSION.lock, SESSION-N.recovery and the
// temporaries .SESSION...tmp; empty for any other name.
std::string sessionOf(std::string_view name) {
    if (!name.empty() && name[0] == '.') name.remove_prefix(1);
    // At least one character must follow the session, or the look at name[sessionLength] below
    // would run past the end.
    if (name.size() <= sessionLength) return {};
    for (char c : name.substr(0, sessionLength))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return {};
    const char after = name[sessionLength];
    if (after != '-' && after != '.') return {};
    return std::string(name.substr(0, sessionLength));
}

// The name must not be empty, as its first character is read without a check.
bool isCopy(std::string_view name) {
    return name[0] != '.' && endsWith(name, copyEnding) && !sessionOf(name).empty();
}

// Whether fd is the file that `name` in dir names now.
bool stillNamed(int fd, int dir, const std::string& name) {
    FileSystem& fs = fileSystem();
    struct stat held, named;
    // Device and inode together identify a file, so a name removed and created again does not
    // match the old descriptor.
    return fs.fstat(fd, &held) == 0 &&
           fs.fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Reads what follows in a copy's header, field by field.
struct Reader {
    std::string_view rest;
    bool ok = true;

    void literal(std::string_view s) {
        if (!ok || rest.substr(0, s.size()) != s) {
            ok = false;
            return;
        }
        rest.remove_prefix(s.size());
    }
    template <typename T>
    T number() {
        T value{};
        if (!ok) return value;
        // from_chars accepts no leading space or plus sign, and a number too large for T is an
        // error rather than a wrapped value.
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || end == rest.data()) {
            ok = false;
            return value;
        }
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        return value;
    }
    bool flag(std::string_view key) {
        literal(key);
        const auto v = number<int>();
        literal("\n");
        ok = ok && (v == 0 || v == 1);
        return v == 1;
    }
    std::string bytes(std::size_t n) {
        // A length larger than what remains fails here, where substr alone would quietly return a
        // shorter string.
        if (!ok || rest.size() < n) {
            ok = false;
            return {};
        }
        std::string out(rest.substr(0, n));
        rest.remove_prefix(n);
        return out;
    }
};

}  // namespace

// Name and text are preceded by their lengths, so they may hold newlines or anything that looks
// like a header field. A file "a.txt" with UTF-8 text "hi" and no stamp gives, after the magic
// line, "name 5", "a.txt", "unix 0", "utf8 1", "stamp none", "text 2" and "hi". A change to the
// order or the spelling of the fields must be made in decodeRecoveryText as well.
std::string encodeRecoveryText(const RecoveryText& text) {
    std::string out(magic);
    out += "name " + std::to_string(text.fileName.size()) + "\n" + text.fileName + "\n";
    out += std::string("unix ") + (text.unixLineEnds ? "1" : "0") + "\n";
    out += std::string("utf8 ") + (text.textKind == platform::TextKind::utf8 ? "1" : "0") + "\n";
    out += "stamp";
    if (const auto& s = text.diskStamp) {
        for (long long v : {static_cast<long long>(s->device), static_cast<long long>(s->inode),
                            static_cast<long long>(s->size), static_cast<long long>(s->seconds),
                            static_cast<long long>(s->nanoseconds)})
            out += " " + std::to_string(v);
    } else {
        out += " none";
    }
    out += "\ntext " + std::to_string(text.bytes.size()) + "\n";
    out += text.bytes;
    return out;
}

std::optional<RecoveryText> decodeRecoveryText(std::string_view bytes) {
    Reader in{bytes};
    RecoveryText text;
    in.literal(magic);
    in.literal("name ");
    const auto nameLength = in.number<std::size_t>();
    in.literal("\n");
    text.fileName = in.bytes(nameLength);
    in.literal("\n");
    text.unixLineEnds = in.flag("unix ");
    text.textKind = in.flag("utf8 ") ? platform::TextKind::utf8 : platform::TextKind::bytes;
    in.literal("stamp ");
    // After an earlier failure the other branch is taken, but its reads do nothing and the stamp
    // is dropped with the whole result.
    if (in.ok && in.rest.substr(0, 4) == "none") {
        in.literal("none");
    } else {
        DiskStamp s;
        s.device = static_cast<dev_t>(in.number<unsigned long long>());
        in.literal(" ");
        s.inode = static_cast<ino_t>(in.number<unsigned long long>());
        in.literal(" ");
        s.size = static_cast<off_t>(in.number<long long>());
        in.literal(" ");
        s.seconds = in.number<std::int64_t>();
        in.literal(" ");
        s.nanoseconds = in.number<long>();
        text.diskStamp = s;
    }
    in.literal("\ntext ");
    const auto textLength = in.number<std::size_t>();
    in.literal("\n");
    text.bytes = in.bytes(textLength);
    // Bytes left over mean the lengths do not fit the content, so the copy is rejected as a whole.
    // A NUL in the name would cut the path short in later system calls.
    if (!in.ok || !in.rest.empty() || text.fileName.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

// A relative XDG_STATE_HOME is ignored in favour of HOME, so HOME=/home/me gives
// /home/me/.local/state/lorapad/recovery. With no absolute path in either, the result is empty and
// useDirectory then fails.
std::string RecoveryStore::userDirectory() {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return {};
        base = platform::joinPath(home, ".local/state");
    }
    return platform::joinPath(base, "lorapad/recovery");
}

RecoveryStore::RecoveryStore(std::string directory) : directory_(std::move(directory)) {}

RecoveryStore::~RecoveryStore() {
    releaseLeft();
    if (lockFd_ < 0) return;
    FileSystem& fs = fileSystem();
    Directory dir;
    Result why;
    // The lock file goes only when this session has no copies. Otherwise copies and lock file stay
    // behind for a later process to claim once the descriptor is closed.
    if (own_.empty() && useDirectory(dir, false, why))
        fs.unlinkat(dir.fd(), (session_ + std::string(lockEnding)).c_str(), 0);
    fs.close(lockFd_);
}

// Opens the directory into dir and checks it. `why` has meaning only when the result is false:
// failed may pass with time, refused means the directory itself is not acceptable.
bool RecoveryStore::useDirectory(Directory& dir, bool create, Result& why) {
    FileSystem& fs = fileSystem();
    why = Result::failed;  // no HOME, or the directory missing: another turn may do better
    if (directory_.empty()) return false;
    if (create) {
        // Each missing component is made private to the user.
        for (std::size_t i = 1; i <= directory_.size(); ++i) {
            // Only prefixes that end before a slash or at the end of the path are tried: for
            // "/a/b" these are "/a" at i = 2 and "/a/b" at i = 4.
            if (i < directory_.size() && directory_[i] != '/') continue;
            const std::string prefix = directory_.substr(0, i);
            struct stat st;
            // A failed mkdirat is not examined here, because the open below fails if the directory
            // is still missing.
            if (fs.fstatat(AT_FDCWD, prefix.c_str(), &st, 0) != 0)
                fs.mkdirat(AT_FDCWD, prefix.c_str(), 0700);
        }
    }
    dir.reset(fs.openat(AT_FDCWD, directory_.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (dir.fd() < 0) {
        if (errno == ELOOP || errno == ENOTDIR) why = Result::refused;  // a link, or a file
        return false;
    }
    struct stat st;
    if (fs.fstat(dir.fd(), &st) != 0) return false;
    // Another user's directory, or one others may write in, could be made to show or take texts.
    if (st.st_uid != fs.effectiveUser() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        why = Result::refused;
        dir.reset(-1);
        return false;
    }
    return true;
}

// Takes a session on first need and keeps it for the life of the store. The descriptor must stay
// open, since closing it would release the lock and make the session look dead to other processes.
bool RecoveryStore::lockOwnSession(int dir) {
    if (lockFd_ >= 0) return true;
    FileSystem& fs = fileSystem();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string session = randomName(sessionLength);
        const std::string name = session + std::string(lockEnding);
        const int fd =
            fs.openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Another lorapad may have taken the new file for a dead session's and dropped it: only
        // a lock on the file that still has the name counts.
        if (fs.flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, dir, name)) {
            lockFd_ = fd;
            session_ = session;
            return true;
        }
        fs.close(fd);
    }
    return false;
}

bool RecoveryStore::lockLeftSession(int dir, const std::string& session) {
    // A second open of the same lock file would conflict with the flock this process already
    // holds, and the session would then pass for a running one.
    if (left_.count(session) != 0) return true;
    FileSystem& fs = fileSystem();
    const std::string name = session + std::string(lockEnding);
    int fd = fs.openat(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    // Without O_EXCL, two processes that get here together open the same file, and flock decides
    // which of them has the session.
    if (fd < 0 && errno == ENOENT)  // copies whose lock file is gone: locked under a new one
        fd = fs.openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Between the open and the lock, the previous holder may have removed the file; a lock on a
    // file without a name would keep no one else out.
    if (fs.flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd, dir, name)) {
        fs.close(fd);
        return false;
    }
    left_[session] = fd;
    return true;
}

// Writes the text as a whole new file and renames it over the old copy, so a failure halfway
// leaves the previous copy intact. `copy` is empty on a text's first write and receives a name
// such as SESSION-1.recovery; passing it back in later replaces the same file.
RecoveryStore::Result RecoveryStore::write(std::string& copy, const RecoveryText& text) {
    FileSystem& fs = fileSystem();
    Directory dir;
    Result why;
    if (!useDirectory(dir, true, why)) return why;
    // The session must be locked before a copy bears its name, or another process could take the
    // copy for one left behind.
    if (!lockOwnSession(dir.fd())) return Result::failed;
    if (copy.empty()) copy = session_ + "-" + std::to_string(++copies_) + std::string(copyEnding);
    const std::string encoded = encodeRecoveryText(text);
    const std::vector<std::uint8_t> bytes(encoded.begin(), encoded.end());
    std::string temp;
    const int fd = createTemporary(dir.fd(), copy, temp);
    if (fd < 0) return Result::failed;
    // writeSyncClose has closed fd in either case, so only the temporary's name is left to clean
    // up.
    if (!writeSyncClose(fd, bytes) ||
        fs.renameat(dir.fd(), temp.c_str(), dir.fd(), copy.c_str()) != 0) {
        fs.unlinkat(dir.fd(), temp.c_str(), 0);
        return Result::failed;
    }
    // The rename itself is a change to the directory, and syncing that lets the new name outlast a
    // crash.
    dir.sync();
    own_.insert(copy);
    return Result::written;
}

// Clears `copy` even when the directory cannot be used, so the next write for this text takes a
// new number.
void RecoveryStore::remove(std::string& copy) {
    if (copy.empty()) return;
    Directory dir;
    Result why;
    if (useDirectory(dir, false, why)) fileSystem().unlinkat(dir.fd(), copy.c_str(), 0);
    own_.erase(copy);
    copy.clear();
}

// Lists the readable copies of sessions that no running process holds, oldest first. The locks
// taken on the way stay in left_ after the return, which keeps other processes from offering the
// same copies until releaseLeft.
std::vector<LeftCopy> RecoveryStore::leftCopies() {
    FileSystem& fs = fileSystem();
    std::vector<LeftCopy> out;
    Directory dir;
    Result why;
    std::vector<std::string> names;
    if (!useDirectory(dir, false, why) || fs.listDirectory(dir.fd(), names) != 0) return out;
    // A session that could not be locked is remembered, so its other files are passed over without
    // another attempt and the answer stays the same for the whole listing.
    std::set<std::string> running;
    for (const std::string& name : names) {
        const std::string session = sessionOf(name);
        if (session.empty() || session == session_ || running.count(session) != 0) continue;
        // Every session met is locked, also one with no copy left: releaseLeft tidies it away.
        if (!lockLeftSession(dir.fd(), session)) {
            running.insert(session);
            continue;
        }
        if (!isCopy(name)) continue;
        LeftCopy left{name, {}, {}};
        struct stat st;
        if (fs.fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        left.written = st.st_mtim;
        // The whole copy is decoded just to prove it readable and to learn the file name; the text
        // is dropped here and read again when it is wanted.
        const std::optional<RecoveryText> text = read(left);
        if (!text) continue;  // not a copy lorapad can read: left alone
        left.fileName = text->fileName;
        out.push_back(std::move(left));
    }
    std::sort(out.begin(), out.end(), [](const LeftCopy& a, const LeftCopy& b) {
        return a.written.tv_sec != b.written.tv_sec ? a.written.tv_sec < b.written.tv_sec
                                                    : a.written.tv_nsec < b.written.tv_nsec;
    });
    return out;
}

std::optional<RecoveryText> RecoveryStore::read(const LeftCopy& left) {
    FileSystem& fs = fileSystem();
    Directory dir;
    Result why;
    if (!useDirectory(dir, false, why)) return std::nullopt;
    // O_NONBLOCK keeps the open from waiting for a writer if the name turns out to be a FIFO.
    const int fd =
        fs.openat(dir.fd(), left.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = fs.read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Three cases end the loop: n = 0 is the end of the file and goes on to decoding, while an
        // error or a copy above the limit gives nothing. The size is tested before the append, so
        // no more than largestCopy bytes are gathered.
        if (n <= 0 || bytes.size() + static_cast<std::size_t>(n) > largestCopy) {
            fs.close(fd);
            if (n != 0) return std::nullopt;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return decodeRecoveryText(bytes);
}

// Moves a left copy into this session by renaming it, so the text is at no moment without a copy
// on disk. `copy` is set only on success and can then be passed to write and remove like a name
// that write made. The old session's lock stays in left_ until releaseLeft.
bool RecoveryStore::adopt(const LeftCopy& left, std::string& copy) {
    Directory dir;
    Result why;
    if (!useDirectory(dir, false, why) || !lockOwnSession(dir.fd())) return false;
    const std::string name = session_ + "-" + std::to_string(++copies_) + std::string(copyEnding);
    if (fileSystem().renameat(dir.fd(), left.name.c_str(), dir.fd(), name.c_str()) != 0)
        return false;
    dir.sync();
    own_.insert(name);
    copy = name;
    return true;
}

void RecoveryStore::discard(const LeftCopy& left) {
    Directory dir;
    Result why;
    if (!useDirectory(dir, false, why)) return;
    fileSystem().unlinkat(dir.fd(), left.name.c_str(), 0);
    dir.sync();
}

// Ends the claim on the dead sessions: those without copies are removed from the directory, the
// others become free for another process to lock.
void RecoveryStore::releaseLeft() {
    if (left_.empty()) return;
    FileSystem& fs = fileSystem();
    Directory dir;
    Result why;
    std::vector<std::string> names;
    const bool listed = useDirectory(dir, false, why) && fs.listDirectory(dir.fd(), names) == 0;
    for (const auto& [session, fd] : left_) {
        const bool copiesLeft = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return isCopy(n) && sessionOf(n) == session;
        });
        // Its lock file and any temporary it left go while the lock is still held.
        if (listed && !copiesLeft)
            for (const std::string& n : names)
                if (sessionOf(n) == session) fs.unlinkat(dir.fd(), n.c_str(), 0);
        // Closing comes last because it releases the lock, after which another process may claim
        // the session.
        fs.close(fd);
    }
    left_.clear();
}

RecoveryStore* recoveryStore() { return current; }

// Null means there is no store. The pointer is kept without ownership, so the store must be unset
// here before it is destroyed.
RecoveryStore* setRecoveryStore(RecoveryStore* store) {
    RecoveryStore* previous = current;
    current = store;
    return previous;
}

}  // namespace editor
