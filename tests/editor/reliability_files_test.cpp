// Saving and loading under faults and with the files users really have: every fault is injected
// through the file-system layer, and after each one the text is still there, still modified, its
// previous contents are still on disk, and a later save succeeds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/editor_prompt.h"
#include "editor/file_system.h"
#include "editor/search_state.h"
#include "editor_support.h"

#include "../support/editor_globals.h"
#include "../support/file_helpers.h"
#include "../support/temp_dir.h"

namespace fs = std::filesystem;
using namespace editor;
using editor_test::PromptRecorder;
using editor_test::textOf;

namespace {

using test_support::pathAt;
using test_support::readFile;
using test_support::writeFile;

// Everything under a directory: names, kinds, permission bits, link targets and contents.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Each entry maps a path relative to the root to a string of mode, inode and contents, so two
    // snapshots compare equal when the directory trees match in all of these.
    std::map<std::string, std::string> out;
    // By default the iterator lists a link to a directory without descending into it, so linked
    // directories are not visited twice and links in a loop do no harm.
    for (auto& d : fs::recursive_directory_iterator(root)) {
        // lstat describes the link itself; stat would follow it and report the target's mode and
        // inode instead.
        struct stat st;
        ::lstat(d.path().c_str(), &st);
        // The mode carries the file type as well as the permission bits. The inode makes a file
        // that was replaced by an identical copy show up as a change.
        std::string v = std::to_string(st.st_mode) + ":" + std::to_string(st.st_ino) + ":";
        if (S_ISLNK(st.st_mode))
            v += fs::read_symlink(d.path()).string();
        else if (S_ISREG(st.st_mode))
            v += readFile(d.path());
        // Directories and FIFOs are recorded with mode and inode alone. In particular a FIFO is
        // not read, which could block.
        out[d.path().lexically_relative(root).string()] =
            v;  // links named as they are, not resolved
    }
    return out;
}

// Compares texts that may be long, naming the first difference instead of printing them.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    // The scan stops at the first mismatch or at the end of the shorter text. For "abc" against
    // "abd" it reports offset 2, and for "abc" against "abcd" it reports 3, the shorter length.
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return ::testing::AssertionFailure() << got.size() << " bytes, expected " << want.size()
                                         << "; they differ from offset " << at;
}

bool endsWith(const std::string& s, std::string_view tail) {
    // The length test has to come first, because s.size() - tail.size() is unsigned and would wrap
    // for a tail longer than the text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Injects the faults a case arms. Writes can be made short, so that a text goes out in several
// calls and a later one can fail.
class FaultLayer : public PosixFileSystem {
public:
    // A short write is legal for write(), so the code under test has to carry on with the rest.
    // This is also what turns one text into enough numbered calls for failWriteNumber to hit the
    // middle.
    std::size_t writeChunk = 0;  // 0: whole writes
    // Counts calls across all descriptors, so the writes of a backup copy and those of the
    // document share one numbering. The counter moves on past the failed call, so exactly one
    // write fails.
    int failWriteNumber = 0;     // the n-th write call fails (from 1); 0: none
    int writeErrno = ENOSPC;
    bool failFsync = false;
    // Compared as text with the parent part of a path, so it must be spelled the same way as the
    // directory in the paths the editor uses.
    std::string unwritableDir;   // creating files in it fails, as does asking for its write bit
    std::string refuseRenameTo;  // renames onto names ending so fail
    // Overrides the other switches: each call below that tests it fails with EIO, and writes
    // refused this way are not added to the write counter.
    bool failEverything = false;
    // Runs once, at the first read: lets a test change the file between its size check and
    // the read.
    std::function<void()> beforeFirstRead;

    // Every injected failure passes through fail(), so a count of zero after a save shows that the
    // case tested nothing.
    int faults = 0;  // calls made to fail
    int writes = 0;

    // Behaves like a failing system call: errno is set and -1 returned, which also converts to the
    // ssize_t results of read, write and readlinkat.
    int fail(int e) {
        ++faults;
        errno = e;
        return -1;
    }
    int openat(int d, const char* p, int flags, mode_t mode) override {
        if (failEverything) return fail(EIO);
        // Any open with O_CREAT is refused in that directory, whether or not the file is already
        // there. Opening an existing file without the flag still works, which leaves the in-place
        // write possible.
        if ((flags & O_CREAT) && inUnwritable(pathAt(d, p))) return fail(EACCES);
        return PosixFileSystem::openat(d, p, flags, mode);
    }
    ssize_t read(int fd, void* b, std::size_t n) override {
        if (failEverything) return fail(EIO);
        if (beforeFirstRead) {
            // The hook is taken out and the member cleared before the call, so it runs once even
            // if it leads back into this layer. The explicit nullptr matters because a moved-from
            // std::function is left in an unspecified state.
            auto f = std::move(beforeFirstRead);
            beforeFirstRead = nullptr;
            f();
        }
        return PosixFileSystem::read(fd, b, n);
    }
    ssize_t write(int fd, const void* b, std::size_t n) override {
        if (failEverything) return fail(EIO);
        ++writes;
        // The refused call writes none of its bytes, but chunks from earlier calls are already in
        // the file, which is how a half-written file comes about.
        if (failWriteNumber != 0 && writes == failWriteNumber) return fail(writeErrno);
        // The caller sees the smaller count returned by the real write. With a chunk of 4,000, a
        // request for 20,000 bytes returns 4,000 and has to be repeated for the rest.
        if (writeChunk != 0 && n > writeChunk) n = writeChunk;
        return PosixFileSystem::write(fd, b, n);
    }
    int fsync(int fd) override {
        // By this point the real writes have gone through, so the new bytes may be in the file
        // although the save has to be treated as failed.
        if (failEverything || failFsync) return fail(EIO);
        return PosixFileSystem::fsync(fd);
    }
    int close(int fd) override {
        int r = PosixFileSystem::close(fd);  // the descriptor goes either way
        return failEverything ? fail(EIO) : r;
    }
    int ftruncate(int fd, off_t l) override {
        return failEverything ? fail(EIO) : PosixFileSystem::ftruncate(fd, l);
    }
    int fchmod(int fd, mode_t m) override {
        return failEverything ? fail(EIO) : PosixFileSystem::fchmod(fd, m);
    }
    int fchown(int fd, uid_t u, gid_t g) override {
        return failEverything ? fail(EIO) : PosixFileSystem::fchown(fd, u, g);
    }
    int fstatat(int d, const char* p, struct stat* st, int flags) override {
        return failEverything ? fail(EIO) : PosixFileSystem::fstatat(d, p, st, flags);
    }
    int fstat(int fd, struct stat* st) override {
        return failEverything ? fail(EIO) : PosixFileSystem::fstat(fd, st);
    }
    int faccessat(int d, const char* p, int mode) override {
        if (failEverything) return fail(EIO);
        // This asks about the directory itself, so the whole path is compared and not its parent.
        // Checks without W_OK are passed on, so the directory still counts as present and
        // readable.
        if ((mode & W_OK) && !unwritableDir.empty() && pathAt(d, p) == unwritableDir)
            return fail(EACCES);
        return PosixFileSystem::faccessat(d, p, mode);
    }
    ssize_t readlinkat(int d, const char* p, char* b, std::size_t n) override {
        return failEverything ? fail(EIO) : PosixFileSystem::readlinkat(d, p, b, n);
    }
    int renameat(int da, const char* a, int db, const char* b) override {
        if (failEverything) return fail(EIO);
        const std::string from = pathAt(da, a), to = pathAt(db, b);
        // Just the destination is matched. Refusing ".BAK" blocks making a backup by rename, while
        // a rename onto "doc.txt" still goes through.
        if (!refuseRenameTo.empty() && endsWith(to, refuseRenameTo)) return fail(EPERM);
        // A rename changes the directory at both ends, so either end lying in the unwritable
        // directory is enough to refuse it.
        if (inUnwritable(from) || inUnwritable(to)) return fail(EACCES);
        return PosixFileSystem::renameat(da, a, db, b);
    }
    int unlinkat(int d, const char* p, int flags) override {
        if (failEverything) return fail(EIO);
        if (inUnwritable(pathAt(d, p))) return fail(EACCES);
        return PosixFileSystem::unlinkat(d, p, flags);
    }
    int mkdirat(int d, const char* p, mode_t mode) override {
        if (failEverything) return fail(EIO);
        if (inUnwritable(pathAt(d, p))) return fail(EACCES);
        return PosixFileSystem::mkdirat(d, p, mode);
    }
    int flock(int fd, int operation) override {
        return failEverything ? fail(EIO) : PosixFileSystem::flock(fd, operation);
    }
    int listDirectory(int fd, std::vector<std::string>& names) override {
        return failEverything ? fail(EIO) : PosixFileSystem::listDirectory(fd, names);
    }
    // Matches direct children alone: with "/t/a" unwritable, "/t/a/doc.txt" is covered, but
    // "/t/a/sub/doc.txt" and "/t/a" itself are not. An empty setting matches nothing.
    bool inUnwritable(const std::string& p) const {
        return !unwritableDir.empty() && fs::path(p).parent_path() == unwritableDir;
    }
    std::string currentDirectory() override {
        if (failEverything) {
            // The return type has no room for -1, so the failure shows as an empty string with
            // errno set to EIO.
            fail(EIO);
            return {};
        }
        return PosixFileSystem::currentDirectory();
    }
};

// The faults of one case are armed only around the save under test.
struct Installed {
    // Keeps a plain pointer to the layer, so the layer must be declared before this guard and
    // outlive it. Leaving the scope uninstalls it by passing nullptr, also when a failed ASSERT
    // returns early.
    explicit Installed(FileSystem* f) { setFileSystem(f); }
    ~Installed() { setFileSystem(nullptr); }
};

struct Files : ::testing::Test {
    test_support::TempDir scratch;
    test_support::EditorGlobals globals;
    // Initialised from scratch, so it has to stay declared after it. Several tests delete and
    // recreate this directory to start a case from nothing.
    fs::path dir = scratch.path();
    editor_test::MemoryLimits limits;
    // Runs before the fixture's members are destroyed, so nothing in their cleanup can reach a
    // layer that lived on the test's stack.
    void TearDown() override { setFileSystem(nullptr); }
    // The constructor does the loading, so a layer must be installed before this call to affect
    // it. The outcome is read from isValid and from the prompts recorded meanwhile.
    std::unique_ptr<DocumentEditor> open(const fs::path& p) {
        return std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                nullptr, p.string());
    }
    // An empty name gives a document without a file. Tests that save it assign fileName first, so
    // that the save has a target.
    std::unique_ptr<DocumentEditor> untitled(std::string_view text) {
        auto e = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                  nullptr, "");
        e->insertText(text, false);
        return e;
    }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (auto& d : fs::directory_iterator(dir)) names.push_back(d.path().filename().string());
        // Directory order is unspecified; sorting makes the result stable, so the last name is the
        // same from run to run.
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string bigText() { return editor_test::crlfText(20000); }

// Each case starts from a fresh directory, edits a loaded file, saves once with the fault armed
// and checks text, flag, file and backup. It then saves again without the layer, which has to
// succeed silently whatever state the fault left on disk.
TEST_F(Files, ASaveThatFailsLosesNothingAndALaterSaveSucceeds) {
    // A case with an empty prompt list expects the save to succeed despite the fault; a case that
    // lists a prompt expects it to fail with exactly that one.
    struct Case {
        const char* what;
        bool backups;
        bool oldBackup;  // an older .BAK lies beside the file
        std::function<void(FaultLayer&, const fs::path&)> arm;
        std::vector<std::uint16_t> prompts;  // empty: the save goes through silently
    } cases[] = {
        // The backup copy takes the first five writes of 4,000 bytes.
        {"ENOSPC on a later write, with backups",
         true,
         false,
         [](FaultLayer& f, const fs::path&) {
             f.writeChunk = 4000;
             // Calls 1 to 5 go to the backup copy, 6 and 7 write part of the new text, and the 8th
             // fails, so the fault lands inside the document and not at its start.
             f.failWriteNumber = 8;
         },
         {promptWriteError}},
        {"ENOSPC on a later write, no backups",
         false,
         false,
         [](FaultLayer& f, const fs::path&) {
             f.writeChunk = 4000;
             // With no backup copy ahead of it, the third call already belongs to the document,
             // with two chunks written before it.
             f.failWriteNumber = 3;
         },
         {promptWriteError}},
        {"ENOSPC on the backup's later write",
         true,
         true,
         [](FaultLayer& f, const fs::path&) {
             f.writeChunk = 4000;
             // The second call is still inside the backup copy. A backup that cannot be finished
             // must not stop the save, and the older .BAK must not be replaced by the 4,000 bytes
             // copied so far.
             f.failWriteNumber = 2;
         },
         {}},
        {"EIO on a later write",
         true,
         false,
         [](FaultLayer& f, const fs::path&) {
             f.writeChunk = 1000;
             // At 1,000 bytes a call the 20,000-byte backup copy uses calls 1 to 20, so the 29th
             // fails after eight calls have written document text.
             f.failWriteNumber = 29;
             f.writeErrno = EIO;
         },
         {promptWriteError}},
        {"EIO on fsync, with backups",
         true,
         true,
         [](FaultLayer& f, const fs::path&) { f.failFsync = true; },
         {promptWriteError}},
        {"EIO on fsync, no backups",
         false,
         false,
         [](FaultLayer& f, const fs::path&) { f.failFsync = true; },
         {promptWriteError}},
        // An unwritable directory takes no backup and no temporary: the file is written in place.
        {"unwritable directory",
         true,
         true,
         [](FaultLayer& f, const fs::path& d) { f.unwritableDir = d.string(); },
         {}},
        {"the backup rename refused",
         true,
         true,
         [](FaultLayer& f, const fs::path&) { f.refuseRenameTo = ".BAK"; },
         {}},
        {"every rename refused, no backups",
         false,
         false,
         [](FaultLayer& f, const fs::path&) { f.refuseRenameTo = ".txt"; },
         {promptWriteError}},
    };
    const std::string previous = bigText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left, so the later count of files reflects this save
        // alone.
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeFile(dir / "doc.txt", previous);
        if (c.oldBackup) writeFile(dir / "doc.BAK", "older");
        // The & promotes its operands to int, so the result is cast back to the 16-bit type of the
        // flags.
        editorFlags = c.backups ? initialEditorFlags
                                : static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
        auto e = open(dir / "doc.txt");
        ASSERT_TRUE(e->isValid);
        e->insertText("edited ", false);
        // Taken from the editor before the fault, this is the reference for both the text in
        // memory and the file after a good save.
        const std::string edited = textOf(*e);
        PromptRecorder prompts;
        // A new layer for each case starts its write count at zero, and it is installed after
        // loading, so the armed call number counts writes of this save alone.
        FaultLayer faulty;
        c.arm(faulty, dir);
        bool saved;
        {
            // The inner scope ends the fault right after the save, so the checks and the retry
            // below use the real file system.
            Installed in(&faulty);
            saved = e->save();
        }
        // Catches a case whose fault no longer hits anything, for example because a change in the
        // number of writes moved the chosen call out of reach.
        EXPECT_GT(faulty.faults, 0) << "no fault was injected";
        EXPECT_EQ(prompts.codes, c.prompts);
        EXPECT_EQ(saved, c.prompts.empty());
        EXPECT_EQ(e->modified, !saved);
        EXPECT_TRUE(sameBytes(textOf(*e), edited));
        const std::string now = readFile(dir / "doc.txt");
        if (saved) {
            EXPECT_TRUE(sameBytes(now, edited));
        } else if (now != previous) {
            // A failed save may leave the file changed only if the backup holds the old text.
            // Cases without backups start with no .BAK, so for them the file itself must still be
            // the previous one.
            ASSERT_TRUE(fs::exists(dir / "doc.BAK")) << "the previous contents are gone";
            EXPECT_TRUE(sameBytes(readFile(dir / "doc.BAK"), previous));
        }
        // A backup is the previous text or the older backup, never a torn copy.
        if (fs::exists(dir / "doc.BAK")) {
            std::string bak = readFile(dir / "doc.BAK");
            // The older backup may remain when the new one could not be put in place. A .BAK of
            // any other content would mean that a partial copy had taken the name.
            EXPECT_TRUE(bak == previous || bak == "older") << bak.size() << " bytes in the backup";
        }
        std::vector<std::string> left = entries();
        // doc.txt and doc.BAK are the two names allowed. A third entry is a leftover, and the
        // message shows the last name in sorted order.
        EXPECT_LE(left.size(), 2u) << "a temporary file was left behind: " << left.back();

        // Forgets the prompts of the failed attempt, so that the retry can be shown to raise none.
        prompts.codes.clear();
        ASSERT_TRUE(e->save());
        EXPECT_TRUE(prompts.codes.empty());
        EXPECT_FALSE(e->modified);
        EXPECT_TRUE(sameBytes(readFile(dir / "doc.txt"), edited));
        // The retry's backup holds the last good contents, also after a torn in-place write.
        if (c.backups) {
            // The retry backs up what the user last had in full. If the first save went through,
            // that is the edited text already on disk; if it failed, it is the previous text, even
            // when doc.txt itself was left half written.
            EXPECT_TRUE(sameBytes(readFile(dir / "doc.BAK"), saved ? edited : previous));
        }
    }
}

TEST_F(Files, ANewFileThatCannotBeCreatedGivesTheCreateErrorAndLeavesNothing) {
    // The name is both the file to create and the text the prompt must show. In the second case
    // the directory exists and the layer does the refusing.
    struct Case {
        const char* what;
        std::string name;
        bool unwritable;
    } cases[] = {
        {"a missing directory", (dir / "nowhere" / "new.txt").string(), false},
        {"an unwritable directory", (dir / "new.txt").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A .BAK matching the new file's name lies there beforehand, to show that a save which
        // cannot create its file does not remove or replace it.
        writeFile(dir / "new.BAK", "stale");
        const auto before = snapshot(dir);
        auto e = untitled("draft\r\n");
        FaultLayer faulty;
        if (c.unwritable) faulty.unwritableDir = dir.string();
        // Setting the name directly gives the untitled document a target, so the create error is
        // the one prompt expected.
        e->fileName = c.name;
        PromptRecorder prompts;
        bool ok;
        {
            Installed in(&faulty);
            ok = e->save();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{promptCreateError});
        ASSERT_EQ(prompts.names.size(), 1u);
        EXPECT_EQ(prompts.names[0], c.name);
        EXPECT_TRUE(e->modified);
        EXPECT_TRUE(sameBytes(textOf(*e), "draft\r\n"));
        if (c.unwritable) {
            EXPECT_EQ(snapshot(dir), before);  // the old backup too stays
        }
        // Once there is somewhere to put it, the same text saves.
        fs::create_directories(fs::path(c.name).parent_path());
        // The layer is uninstalled by now. For the unwritable case the directory was there all
        // along, so dropping the fault is enough; the other case needed its directory made first.
        EXPECT_TRUE(e->save());
        EXPECT_TRUE(sameBytes(readFile(c.name), "draft\r\n"));
        // Empties the directory so that the next case does not start with this one's saved file in
        // it.
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
}

// Loads, saves with and without backups, and recovery writes all run against a layer where each
// call gives EIO. They must end in an error without touching the disk or losing the edited text.
TEST_F(Files, ALayerThatFailsEveryCallLeavesTheFileSystemUntouched) {
    writeFile(dir / "doc.txt", "on disk\r\n");
    writeFile(dir / "doc.BAK", "old backup");
    fs::create_directory(dir / "home");
    fs::create_symlink("doc.txt", dir / "link.txt");
    auto e = open(dir / "doc.txt");
    ASSERT_TRUE(e->isValid);
    e->insertText("unsaved ", false);
    auto u = untitled("untitled work");
    // Taken after the documents, the link and the home directory are set up, so any difference
    // later comes from the calls made under the layer.
    const auto before = snapshot(dir);
    const char* oldHome = std::getenv("HOME");
    // Copied because the pointer from getenv may become invalid once setenv changes the variable;
    // the old pointer is used afterwards only to tell whether HOME was set.
    std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", (dir / "home").c_str(), 1);
    fs::path cwd = fs::current_path();
    // With both HOME and the working directory inside the scratch directory, a file written to
    // either place would appear in the snapshot.
    fs::current_path(dir);

    FaultLayer faulty;
    faulty.failEverything = true;
    PromptRecorder prompts;
    std::string where;
    {
        Installed in(&faulty);
        auto loaded = open(dir / "doc.txt");
        EXPECT_FALSE(loaded->isValid);
        EXPECT_EQ(loaded->textLength, 0);
        auto viaLink = open(dir / "link.txt");
        EXPECT_FALSE(viaLink->isValid);
        EXPECT_FALSE(e->save());
        // The second save takes the route without a backup, so both ways of saving meet the
        // failing layer.
        editorFlags = static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
        EXPECT_FALSE(e->save());
        editorFlags = initialEditorFlags;
        EXPECT_FALSE(e->writeRecoveryFile(where));
        // Recovery is tried for a document with a file name and for one without, since both hold
        // unsaved text.
        EXPECT_FALSE(u->writeRecoveryFile(where));
    }
    // The working directory goes back before the checks, so that the process is not left standing
    // in a directory that is about to be deleted.
    fs::current_path(cwd);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_GT(faulty.faults, 0);
    // Modes and inodes are part of the snapshot, so a file removed and recreated with the same
    // contents would also fail here.
    EXPECT_EQ(snapshot(dir), before);
    EXPECT_TRUE(e->modified);
    for (std::uint16_t code : prompts.codes)
        EXPECT_TRUE(code == promptReadError || code == promptWriteError ||
                    code == promptCreateError)
            << code;
    // Two loads and two saves, each with its one prompt; recovery never asks.
    EXPECT_EQ(prompts.codes.size(), 4u);
    // With the layer gone the text saves.
    EXPECT_TRUE(e->save());
    EXPECT_TRUE(sameBytes(readFile(dir / "doc.txt"), "unsaved on disk\r\n"));
}

// The editor's view of a file's bytes: as they are, or with each LF widened for a Unix file.
std::string asHeld(const std::string& bytes) {
    // A single CR anywhere means the bytes are held unchanged, so "a\r\nb\nc" keeps its lone LF. A
    // text without any LF has nothing to widen.
    if (bytes.find('\r') != std::string::npos || bytes.find('\n') == std::string::npos)
        return bytes;
    std::string out;
    for (char c : bytes) {
        // For "one\ntwo" this gives "one\r\ntwo", 8 bytes instead of 7, so a Unix file takes one
        // more byte in memory for each line end.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each file is loaded, saved untouched, then saved again after an edit and its undo, with and
// without backups. The bytes on disk must match the original each time, so LF widened on loading
// has to be narrowed again on saving.
TEST_F(Files, EveryRegularFileLoadsAndSavesBackToTheSameBytes) {
    std::string binary;
    // The factor is odd, so i * 7919 modulo 256 runs through all 256 byte values before repeating,
    // and 4,096 bytes hold each value 16 times. CR is among them, so this file is not treated as a
    // Unix one.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    // The explicit length is needed because the literal starts with a NUL, at which the
    // constructor would otherwise stop.
    binary += std::string("\0\x1A\0\x1A", 4);
    // 50,000 bytes with 25,000 line ends would load as they are, but widening makes them 75,000,
    // beyond the 65,520 that still load. The limit therefore applies to the text as held, not to
    // the size on disk.
    std::string unixBig;
    while (unixBig.size() < 50000) unixBig += "u\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"empty", "", true},
        {"binary with NUL and 0x1A", binary, true},
        {"a lone CR", "one\rtwo", true},
        {"a lone LF (a Unix file)", "one\ntwo", true},
        {"Unix lines", "a\nb\n\nc\n", true},
        {"CR LF with a lone LF and a lone CR", "a\r\nb\nc\rd\r\n", true},
        {"LF CR pairs", "\n\r\n\r", true},
        {"Ctrl+Z at the end", "text\r\n\x1A", true},
        {"65,520 bytes", editor_test::crlfText(65520), true},
        {"65,521 bytes", editor_test::crlfText(65521), false},
        {"a Unix file too large once widened", unixBig, false},
    };
    for (const Case& c : cases) {
        for (bool backups : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (backups ? ", backups" : ", no backups"));
            editorFlags = backups
                              ? initialEditorFlags
                              : static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
            fs::path p = dir / "file.dat";
            writeFile(p, c.bytes);
            PromptRecorder prompts;
            auto e = open(p);
            ASSERT_EQ(e->isValid, c.loads);
            if (!c.loads) {
                // A file over the size limit is refused with the out-of-memory prompt, not the
                // read error, and stays as it was on disk.
                EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{promptOutOfMemory});
                EXPECT_TRUE(sameBytes(readFile(p), c.bytes));
                continue;
            }
            EXPECT_TRUE(prompts.codes.empty());
            EXPECT_TRUE(sameBytes(textOf(*e), asHeld(c.bytes)));
            EXPECT_FALSE(e->modified);
            // Saving without any change still has to succeed and reproduce the file.
            ASSERT_TRUE(e->save());
            EXPECT_TRUE(sameBytes(readFile(p), c.bytes));
            if (backups) {
                // The backup's name replaces the extension, so file.dat is backed up as file.BAK.
                EXPECT_TRUE(sameBytes(readFile(dir / "file.BAK"), c.bytes));
            }
            // And once more after an edit is made and undone, through the other write path.
            e->insertText("x", false);
            e->undo();
            ASSERT_TRUE(e->save());
            EXPECT_TRUE(sameBytes(readFile(p), c.bytes));
            // Gives the next round a directory without an old backup. In rounds without backups
            // there is nothing to remove, and fs::remove then returns false without an error.
            fs::remove(dir / "file.BAK");
        }
    }
}

// Loading has to decide from the kind of file and its permissions, before any read. /dev/zero
// would never reach an end, and a FIFO without a writer can block whoever opens it.
TEST_F(Files, FilesThatAreNotRegularAreRefusedAndNeverRead) {
    fs::create_directory(dir / "adir");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir / "fifo", dir / "fifo-link");
    // An ordinary readable file, which is expected to be refused just because its write bit is
    // missing.
    writeFile(dir / "readonly.txt", "locked");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"a directory", (dir / "adir").string()},
        {"a FIFO without a writer", (dir / "fifo").string()},
        {"a link to a FIFO", (dir / "fifo-link").string()},
        {"/dev/zero", "/dev/zero"},
        {"/dev/null", "/dev/null"},
        {"a missing file", (dir / "missing").string()},
        {"a file without its write bit", (dir / "readonly.txt").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromptRecorder prompts;
        FaultLayer counting;
        int reads = 0;
        // The layer injects no fault here and serves as a detector. The hook runs at the first
        // read alone, so the count can be 0 or 1, which is enough to tell whether the file was
        // read at all.
        counting.beforeFirstRead = [&] { ++reads; };
        Installed in(&counting);
        auto e = open(c.path);
        EXPECT_FALSE(e->isValid);
        EXPECT_EQ(e->textLength, 0);
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{promptReadError});
    }
    EXPECT_TRUE(sameBytes(readFile(dir / "readonly.txt"), "locked"));
}

// The hook changes the file when the loader makes its first read, after the size was taken. A
// buffer or length based on the old size must not end up as a document that mixes the two states.
TEST_F(Files, AFileThatChangesBetweenItsSizeCheckAndItsReadIsNeverTakenHalf) {
    const std::string original = editor_test::crlfText(9000);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        // The full contents once the change is made: 100 bytes after shrinking, 9,010 after
        // growing by the ten appended bytes, none after emptying.
        std::string afterwards;
    } cases[] = {
        {"it shrinks", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 100), 0); },
         original.substr(0, 100)},
        {"it grows",
         [](const fs::path& p) {
             // The stream closes at the end of the lambda, so the added bytes are in the file
             // before the layer passes the read on.
             std::ofstream out(p, std::ios::binary | std::ios::app);
             out << "appended\r\n";
         },
         original + "appended\r\n"},
        {"it is emptied", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path p = dir / "moving.txt";
        writeFile(p, original);
        PromptRecorder prompts;
        FaultLayer changing;
        // Captures the case and the path by reference, which is fine because both outlive the load
        // below.
        changing.beforeFirstRead = [&] { c.change(p); };
        std::unique_ptr<DocumentEditor> e;
        {
            Installed in(&changing);
            e = open(p);
        }
        // Either the file as it now is, in full, or a refusal with the read error.
        if (e->isValid) {
            // Both outcomes are accepted, but a valid document must equal the changed file in full
            // and come without a prompt.
            EXPECT_TRUE(prompts.codes.empty());
            EXPECT_TRUE(sameBytes(textOf(*e), c.afterwards));
        } else {
            EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{promptReadError});
            EXPECT_EQ(e->textLength, 0);
        }
        // Whatever the loader decided, it must leave the file as the change made it.
        EXPECT_TRUE(sameBytes(readFile(p), c.afterwards));
    }
}

// A save that replaced the file by renaming a new one over it could lose its mode, break a hard
// link or turn a symbolic link into a plain file. Each case checks these with backups on and off.
TEST_F(Files, SavingKeepsLinksPermissionBitsAndHardLinks) {
    struct Case {
        const char* what;
        mode_t mode;
        bool viaSymlink;
        bool hardLink;
    } cases[] = {
        {"a 0755 file", 0755, false, false},
        {"a 0600 file", 0600, false, false},
        {"a 0644 file through a symbolic link", 0644, true, false},
        {"a 0600 file through a symbolic link", 0600, true, false},
        {"a file with a second hard link", 0644, false, true},
        {"a 0755 file with a hard link, through a symbolic link", 0755, true, true},
    };
    for (const Case& c : cases) {
        for (bool backups : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (backups ? ", backups" : ", no backups"));
            fs::remove_all(dir);
            fs::create_directories(dir / "real");
            editorFlags = backups
                              ? initialEditorFlags
                              : static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
            const fs::path target = dir / "real" / "target.txt";
            writeFile(target, "before\r\n");
            ::chmod(target.c_str(), c.mode);
            if (c.hardLink) fs::create_hard_link(target, dir / "other.txt");
            fs::path name = target;
            if (c.viaSymlink) {
                name = dir / "link.txt";
                // The link text is relative and resolves from the directory holding the link, so
                // it names real/target.txt below the scratch directory.
                fs::create_symlink("real/target.txt", name);
            }
            struct stat st;
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            // Kept from before the save, to tell later whether the hard-linked file was rewritten
            // in place or replaced.
            const ino_t inode = st.st_ino;
            auto e = open(name);
            ASSERT_TRUE(e->isValid);
            e->insertText("after ", false);
            PromptRecorder prompts;
            ASSERT_TRUE(e->save());
            EXPECT_TRUE(prompts.codes.empty());
            EXPECT_TRUE(sameBytes(readFile(target), "after before\r\n"));
            if (c.viaSymlink) {
                EXPECT_TRUE(fs::is_symlink(name));
                EXPECT_EQ(fs::read_symlink(name), "real/target.txt");
            }
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            // The mask drops the file type and keeps the permission, set-id and sticky bits.
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            if (c.hardLink) {
                // With a second name the file must keep its inode, since a new file renamed into
                // place would leave other.txt with the old text. Files with a single name are not
                // held to this.
                EXPECT_EQ(st.st_ino, inode);
                EXPECT_EQ(st.st_nlink, 2u);
                EXPECT_TRUE(sameBytes(readFile(dir / "other.txt"), "after before\r\n"));
            }
            if (backups) {
                // The backup belongs beside the file the link leads to and takes its name from
                // there, not from the link: real/target.BAK and no link.BAK.
                const fs::path bak = dir / "real" / "target.BAK";
                EXPECT_TRUE(sameBytes(readFile(bak), "before\r\n"));
                ASSERT_EQ(::stat(bak.c_str(), &st), 0);
                // The backup must not be more open than the original: a 0600 file needs a 0600
                // backup.
                EXPECT_EQ(st.st_mode & 07777, c.mode);
                EXPECT_FALSE(fs::exists(dir / "link.BAK"));
            }
            // No temporary left anywhere.
            for (auto& d : fs::recursive_directory_iterator(dir))
                EXPECT_FALSE(endsWith(d.path().string(), ".tmp")) << d.path();
        }
    }
}

// Resolving ".." by cutting the path text would turn t/dl/../file.txt into t/file.txt, while the
// system follows dl first and reaches t/real/file.txt. Both files exist here, so writing the wrong
// one is noticed.
TEST_F(Files, SavingThroughALinkWritesTheFileTheSystemFinds) {
    // t/dl is a link to real/deep, so t/dl/.. is t/real, not t.
    const fs::path t = dir / "t";
    const fs::path real = t / "real" / "file.txt";
    const fs::path made = t / "real" / "made.txt";
    struct Case {
        const char* what;
        fs::path link;     // the name opened (or saved as, when the link dangles)
        std::string text;  // what it points to
        fs::path target;   // the file the save must write; empty: nothing may be written
    } cases[] = {
        {"a relative link with .. below a linked directory", t / "real" / "deep" / "link.txt",
         "../file.txt", real},
        {"an absolute link through a linked directory", t / "abs.txt",
         (t / "dl" / ".." / "file.txt").string(), real},
        {"an absolute link", t / "plain.txt", real.string(), real},
        {"a chain of links", t / "chain.txt", "dl/link.txt", real},
        {"a dangling link", t / "real" / "deep" / "new.txt", "../made.txt", made},
        {"links in a loop", t / "loop.txt", "loop2.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(t / "real" / "deep");
        writeFile(real, "REALFILE\r\n");
        // The bystander sits exactly where a resolution by text would end up.
        writeFile(t / "file.txt", "OTHER\r\n");
        fs::create_directory_symlink("real/deep", t / "dl");
        fs::create_symlink("../file.txt", t / "real" / "deep" / "link.txt");
        // Half of the loop; the case itself adds loop.txt pointing back at loop2.txt.
        fs::create_symlink("loop.txt", t / "loop2.txt");
        // link.txt already exists from the lines above, as the chain case needs it too. is_symlink
        // looks at the link itself, so the answer does not depend on whether its target exists.
        if (!fs::is_symlink(c.link)) fs::create_symlink(c.text, c.link);
        // Opened through the linked directory, as a user reaching it that way would.
        const fs::path name =
            c.link.parent_path() == t / "real" / "deep" ? t / "dl" / c.link.filename() : c.link;
        // Just the links that lead to the existing file can be opened. For the dangling link and
        // the loop, an untitled document is given the link's name and saved.
        const bool exists = c.target == real;
        std::unique_ptr<DocumentEditor> e;
        PromptRecorder prompts;
        if (exists) {
            e = open(name);
            ASSERT_TRUE(e->isValid);
            e->insertText("edited ", false);
        } else {
            e = untitled("edited ");
            e->fileName = name.string();
        }
        const auto before = snapshot(dir);
        const bool saved = e->save();
        // A dangling link is followed and its missing target created, while a loop leads to no
        // file, so that save must fail with the create error.
        EXPECT_EQ(saved, !c.target.empty());
        EXPECT_EQ(prompts.codes, saved ? std::vector<std::uint16_t>{}
                                       : std::vector<std::uint16_t>{promptCreateError});
        auto after = snapshot(dir);
        if (saved) {
            EXPECT_TRUE(sameBytes(readFile(c.target), exists ? "edited REALFILE\r\n" : "edited "));
            const fs::path bak = c.target.parent_path() / (c.target.stem().string() + ".BAK");
            if (exists) {
                EXPECT_TRUE(sameBytes(readFile(bak), "REALFILE\r\n"));
            }
            // The target and its backup are the two entries a save may change, so they are taken
            // out before comparing. Erasing a name that is not in the map, such as the backup of a
            // newly made file, does nothing.
            after.erase(c.target.lexically_relative(dir).string());
            after.erase(bak.lexically_relative(dir).string());
            auto unchanged = before;
            unchanged.erase(c.target.lexically_relative(dir).string());
            EXPECT_EQ(after, unchanged);  // the bystander, its backup slot and every link stay
        } else {
            EXPECT_EQ(after, before);
        }
        // The link must still be a link after the save, including the one in the loop, where
        // nothing was written.
        EXPECT_TRUE(fs::is_symlink(c.link));
    }
}

}  // namespace
