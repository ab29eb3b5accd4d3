#pragma once
// The copies of modified texts kept in the user's recovery directory while lorapad runs, so that
// a text survives a kill, a crash or a power cut; and the copies an earlier lorapad left there.
//
// The directory is created 0700 on the first write and used only while it is a directory of its
// own (no link), owned by the user and not writable by group or others; otherwise every write is
// refused. Each lorapad holds a lock (flock) on a lock file of its own, SESSION.lock, from
// before the file has its name until the process ends, so the kernel drops it on any death. Its
// copies are SESSION-N.recovery, fixed-length names whatever the text's path, each written
// through a temporary, fsync and rename with mode 0600: two texts, or two lorapads on one file,
// never share one. A copy whose session's lock is held is never offered, overwritten or deleted
// by another lorapad; a lorapad locks a session that no longer runs before it offers or deletes
// that session's copies.
//
// A copy holds a short header (the original full name, its line ends, its kind, the file's stamp
// when the text was loaded) and the text as a save would write it. Every file call goes through
// the FileSystem layer.
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document_editor.h"

namespace editor {

class Directory;

// What a copy holds.
struct RecoveryText {
    std::string fileName;  // the full path; empty for an untitled text
    std::string bytes;     // the text as a save writes it
    bool unixLineEnds = false;
    platform::TextKind textKind = platform::TextKind::bytes;
    std::optional<DiskStamp> diskStamp;  // as DocumentEditor keeps it
    bool operator==(const RecoveryText&) const = default;
};

std::string encodeRecoveryText(const RecoveryText& text);
// Nothing for bytes that are not a whole copy.
std::optional<RecoveryText> decodeRecoveryText(std::string_view bytes);

// A copy left by a lorapad that no longer runs.
struct LeftCopy {
    std::string name;      // its name in the recovery directory
    std::string fileName;  // the text's full path; empty for an untitled text
    timespec written{};    // its modification time
};

class RecoveryStore {
public:
    enum class Result { written, refused, failed };

    // $XDG_STATE_HOME/lorapad/recovery, or ~/.local/state/lorapad/recovery when XDG_STATE_HOME
    // is unset or not absolute; empty when HOME is not absolute either.
    static std::string userDirectory();

    // Nothing on disk is touched until a copy is written or looked for.
    explicit RecoveryStore(std::string directory);
    // Every lock is released; this lorapad's lock file goes when none of its copies is left.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    const std::string& directory() const { return directory_; }

    // Writes a text's copy; `copy` names it (empty before the first write, then set).
    Result write(std::string& copy, const RecoveryText& text);
    // Deletes a copy of this lorapad's; `copy` becomes empty.
    void remove(std::string& copy);

    // The copies of lorapads that no longer run, oldest first. Their sessions stay locked by
    // this lorapad until releaseLeft, so that no other one takes them meanwhile.
    std::vector<LeftCopy> leftCopies();
    std::optional<RecoveryText> read(const LeftCopy& left);
    // Makes a left copy this lorapad's own, for a text restored from it; `copy` names it then.
    bool adopt(const LeftCopy& left, std::string& copy);
    void discard(const LeftCopy& left);
    // Lets go of the sessions leftCopies locked; one with no copy left loses its files.
    void releaseLeft();

private:
    // Opens the directory (made first when `create`); false with the reason when it cannot be
    // used.
    bool useDirectory(Directory& dir, bool create, Result& why);
    bool lockOwnSession(int dir);
    bool lockLeftSession(int dir, const std::string& session);

    std::string directory_;
    std::string session_;  // this lorapad's, once its lock is held
    int lockFd_ = -1;
    unsigned copies_ = 0;              // copies named so far
    std::set<std::string> own_;        // this lorapad's copies on disk
    std::map<std::string, int> left_;  // sessions of others locked by this one, and their locks
};

// The store timed copies go to; none until the application installs one.
RecoveryStore* recoveryStore();
// Installs a store (nullptr: none) and returns the one it replaces; the caller keeps ownership.
RecoveryStore* setRecoveryStore(RecoveryStore* store);

}  // namespace editor
