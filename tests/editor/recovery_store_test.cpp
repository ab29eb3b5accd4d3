// The recovery directory: what a copy holds, the names copies get, the checks on the directory,
// and the locks that keep one lorapad's copies from every other.
#include "editor/recovery_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/file_system.h"

#include "../support/file_helpers.h"
#include "../support/temp_dir.h"

namespace fs = std::filesystem;
using editor::LeftCopy;
using editor::RecoveryStore;
using editor::RecoveryText;
using Result = RecoveryStore::Result;

namespace {

// Sorted, because a directory is read in no fixed order and the tests compare whole lists. A
// directory that cannot be opened gives an empty list instead of an exception, so a check for an
// empty list also holds when the directory is not there.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

RecoveryText textOf(std::string fileName, std::string bytes) {
    RecoveryText t;
    t.fileName = std::move(fileName);
    t.bytes = std::move(bytes);
    return t;
}

// Every byte a path may hold, and every byte a text may hold.
std::string oddPath(std::size_t length) {
    // The bytes run through 1 to 255 and start again, leaving out zero, which would end a path; a
    // slash that comes up in the run becomes `x`. Slashes go in at every 200th position instead,
    // so the names between them are 199 bytes long, within the usual limit of 255.
    std::string p = "/";
    for (std::size_t i = 0; p.size() < length; ++i) {
        const char c = static_cast<char>(1 + i % 255);
        p += c == '/' ? 'x' : c;
        if (p.size() % 200 == 0 && p.size() < length) p += '/';
    }
    return p.substr(0, length);
}

// Encodes and decodes each text and compares the whole structure. The samples are meant to confuse
// a decoder that searches for marks: names with line feeds in them, and a text that holds every
// byte value and then lines such as `text 1`.
TEST(RecoveryCopy, HoldsTheNameTheKindAndTheTextExactly) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    editor::DiskStamp stamp{2049, 1234567, 60000, 1767225600, 999999999};
    const RecoveryText texts[] = {
        textOf("", ""),
        textOf("/home/u/notes.txt", "one\ntwo\n"),
        textOf(oddPath(4095), allBytes + "name 3\n\ntext 1\n"),
        [&] {
            // The last byte, 0x82, is not valid UTF-8 by itself although the kind says utf8: the
            // bytes have to come back as they were, not checked or converted.
            RecoveryText t = textOf("/a\nname 0\n", "caf\x82");
            t.unixLineEnds = true;
            t.textKind = platform::TextKind::utf8;
            t.diskStamp = stamp;
            return t;
        }(),
        [] {
            RecoveryText t = textOf("/new.txt", "x");
            t.diskStamp = editor::DiskStamp{};  // the file did not exist yet
            return t;
        }(),
    };
    // The cuts below are tried at each length up to 16 and then in growing steps (16, 18, 20 and
    // so on), which covers the start closely and keeps the long texts quick.
    for (const RecoveryText& t : texts) {
        const std::string encoded = editor::encodeRecoveryText(t);
        EXPECT_NE(encoded.find(t.fileName), std::string::npos);
        EXPECT_EQ(encoded.substr(encoded.size() - t.bytes.size()), t.bytes)
            << "the text as a save writes it, at the end";
        const auto decoded = editor::decodeRecoveryText(encoded);
        ASSERT_TRUE(decoded) << t.fileName.size();
        EXPECT_EQ(*decoded, t);
        // Cut short anywhere, or with more behind it, it is no copy.
        for (std::size_t n = 0; n < encoded.size(); n += 1 + n / 16)
            EXPECT_FALSE(editor::decodeRecoveryText(encoded.substr(0, n))) << n;
        EXPECT_FALSE(editor::decodeRecoveryText(encoded + "x"));
    }
}

// `dir` lies three levels below the scratch directory and is not created here, so a store has to
// make the whole path unless the test does it first. `scratch` must stay declared before `dir`,
// which is built from it. TearDown puts the real file system back, since the tests install objects
// that live on their own stack.
struct Recovery : ::testing::Test {
    test_support::TempDir scratch;
    fs::path dir = scratch.path() / "state" / "lorapad" / "recovery";
    void TearDown() override { editor::setFileSystem(nullptr); }
};

TEST_F(Recovery, TheDirectoryComesFromTheEnvironment) {
    struct Case {
        const char* state;  // null: unset
        const char* home;
        const char* directory;
    };
    // XDG_STATE_HOME counts only when it is an absolute path; empty or relative, it is treated as
    // unset and HOME is used. A HOME that is missing or relative gives the empty string, meaning
    // no directory.
    const Case cases[] = {
        {"/x/state", "/home/u", "/x/state/lorapad/recovery"},
        {nullptr, "/home/u", "/home/u/.local/state/lorapad/recovery"},
        {"relative/state", "/home/u", "/home/u/.local/state/lorapad/recovery"},
        {"", "/home/u", "/home/u/.local/state/lorapad/recovery"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied before the loop, because setenv and unsetenv may invalidate what
    // getenv returned. After that the two pointers only tell whether a variable was set.
    const std::string keepState = savedState ? savedState : "",
                      keepHome = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(RecoveryStore::userDirectory(), c.directory);
    }
    // A variable that was unset is unset again, not set to an empty string, so later tests find
    // the environment as it was.
    savedState ? ::setenv("XDG_STATE_HOME", keepState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
    savedHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}

// Copies are named by the lorapad and the text, never by the path: every name fits, and no
// two texts (of one lorapad or of two) share one.
TEST_F(Recovery, EveryTextHasACopyOfItsOwnWhateverItsName) {
    // Two stores on one directory stand for two lorapads, and each name in the list comes twice,
    // so both kinds of clash are tried.
    RecoveryStore a(dir.string()), b(dir.string());
    std::set<std::string> names;
    const std::string paths[] = {"", "", oddPath(4095), oddPath(4095), "/same.txt", "/same.txt"};
    for (RecoveryStore* store : {&a, &b}) {
        for (const std::string& p : paths) {
            // An empty name asks the store for a new copy, and write() fills it in. Passing the
            // name back, as `again` does, replaces that same copy.
            std::string copy;
            ASSERT_EQ(store->write(copy, textOf(p, "text of " + p)), Result::written);
            EXPECT_LE(copy.size(), 255u);
            EXPECT_TRUE(names.insert(copy).second) << copy << " given twice";
            std::string again = copy;
            ASSERT_EQ(store->write(again, textOf(p, "more")), Result::written);
            EXPECT_EQ(again, copy) << "a text keeps its copy's name";
        }
    }
    // Two locks and twelve copies, nothing else (no temporaries left).
    EXPECT_EQ(namesIn(dir).size(), 14u);
}

// The first part looks at the modes of what a store makes; the second prepares a directory in
// different ways and expects a refusal, or a copy where the mode does no harm.
TEST_F(Recovery, TheDirectoryIsMadePrivateAndRefusedWhenOthersCouldReachIt) {
    {
        RecoveryStore store(dir.string());
        std::string copy;
        ASSERT_EQ(store.write(copy, textOf("/a.txt", "a")), Result::written);
        // The parents the store had to create are checked too, not only the last directory.
        for (const fs::path& made : {dir, dir.parent_path(), dir.parent_path().parent_path()})
            EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all)
                << made;
        struct stat st;
        ASSERT_EQ(::stat((dir / copy).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // With the copy removed, only the store's lock is left, and that goes when the block ends;
        // the check after it therefore has to stand outside.
        store.remove(copy);
    }
    EXPECT_TRUE(namesIn(dir).empty()) << "a store that ends leaves nothing";

    struct Case {
        const char* what;
        void (*make)(const fs::path& dir);
        Result result;
    };
    // Write permission for the group or for others is what gets a directory refused; with 0750 the
    // group can read it but not write to it, and the store accepts it.
    const Case cases[] = {
        {"group-writable", [](const fs::path& d) { ::chmod(d.c_str(), 0770); }, Result::refused},
        {"writable by others", [](const fs::path& d) { ::chmod(d.c_str(), 0707); },
         Result::refused},
        {"readable by the group", [](const fs::path& d) { ::chmod(d.c_str(), 0750); },
         Result::written},
        {"a link to a directory",
         [](const fs::path& d) {
             // The directory behind the link keeps its mode 0700 and its owner, so the link itself
             // is the only reason left for the refusal.
             fs::rename(d, d.parent_path() / "elsewhere");
             fs::create_directory_symlink(d.parent_path() / "elsewhere", d);
         },
         Result::refused},
        {"a file",
         [](const fs::path& d) {
             fs::remove_all(d);
             test_support::writeFile(d, "");
         },
         Result::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new directory with mode 0700, set explicitly because the umask
        // affects what create_directories makes.
        fs::remove_all(scratch.path() / "state");
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0700);
        c.make(dir);
        RecoveryStore store(dir.string());
        std::string copy;
        EXPECT_EQ(store.write(copy, textOf("/a.txt", "a")), c.result);
        if (c.result == Result::refused) {
            EXPECT_TRUE(store.leftCopies().empty());
            std::error_code ec;
            // is_directory follows links, so in the link case the directory behind it is searched
            // as well; where a plain file stands there is nothing to list.
            if (fs::is_directory(dir, ec)) {
                EXPECT_TRUE(namesIn(dir).empty()) << "nothing written";
            }
        }
    }
}

// Someone else's directory, as the system reports it.
class OwnedByAnother : public editor::PosixFileSystem {
public:
    // The directory really belongs to the user running the test; shifting the reported user by one
    // makes it look foreign without needing root.
    uid_t effectiveUser() override { return ::geteuid() + 1; }
};

// Writes fail once the file has been created, as on a full disk.
class DiskFull : public editor::PosixFileSystem {
public:
    // Only write() is replaced. The other calls reach the real file system, so a temporary file is
    // really created and would be seen if it stayed behind.
    ssize_t write(int, const void*, std::size_t) override {
        errno = ENOSPC;
        return -1;
    }
};

// One store goes through a refusal, a failure and a success, which shows that neither of the first
// two stops it from trying again.
TEST_F(Recovery, AnotherOwnerIsRefusedAndAFailedWriteLeavesNothing) {
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0700);
    RecoveryStore store(dir.string());
    std::string copy;
    OwnedByAnother another;
    editor::setFileSystem(&another);
    EXPECT_EQ(store.write(copy, textOf("/a.txt", "a")), Result::refused);
    DiskFull full;
    editor::setFileSystem(&full);
    EXPECT_EQ(store.write(copy, textOf("/a.txt", "a")), Result::failed);
    editor::setFileSystem(nullptr);
    // Only temporaries are looked for, not an empty directory, as the store may hold its lock here
    // by now.
    for (const std::string& n : namesIn(dir))
        EXPECT_EQ(n.find(".tmp"), std::string::npos) << "a temporary left: " << n;
    EXPECT_EQ(store.write(copy, textOf("/a.txt", "a")), Result::written) << "tried again";

    // An empty directory name is what userDirectory() returns without a usable HOME. It counts as
    // a failure, not as a refusal.
    RecoveryStore nowhere("");  // no HOME
    std::string none;
    EXPECT_EQ(nowhere.write(none, textOf("/a.txt", "a")), Result::failed);
}

// A lorapad in a child process: it writes its copies and then waits, until killed as with
// kill -9 (no destructor runs, and the kernel drops its lock).
pid_t runningLorapad(const fs::path& dir, const std::vector<RecoveryText>& texts) {
    // The pipe makes the parent wait until the copies are written. A child that fails exits
    // without sending its byte; the parent has closed its own writing end by then, so the read
    // returns 0 and the check fails instead of hanging. The child leaves by _exit, so it runs none
    // of the test program's exit handlers.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        RecoveryStore store(dir.string());
        for (const RecoveryText& t : texts) {
            std::string copy;
            if (store.write(copy, t) != Result::written) ::_exit(1);
        }
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the lorapad could not write its copies";
    ::close(ready[0]);
    return pid;
}

// Waiting for the child matters as much as the signal: kill() can return before the process has
// ended, and until then its lock may still be held.
void killLorapad(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Follows the copies of one lorapad from its running, when nobody else is offered them, through
// its death to a successor that adopts one and discards the other.
TEST_F(Recovery, ACopyHeldByARunningLorapadIsNeverOfferedNorDeleted) {
    const pid_t pid =
        runningLorapad(dir, {textOf("/a.txt", "typed into a"), textOf("", "an untitled text")});
    ASSERT_GT(pid, 0);
    const std::vector<std::string> whileRunning = namesIn(dir);
    {
        RecoveryStore other(dir.string());
        EXPECT_TRUE(other.leftCopies().empty()) << "offered while its lorapad runs";
        other.releaseLeft();
    }  // and nothing of it deleted
    // The same list as before also means that the visiting store left no file of its own.
    EXPECT_EQ(namesIn(dir), whileRunning);
    killLorapad(pid);

    RecoveryStore first(dir.string()), second(dir.string());
    // Asking for the left copies also claims them: until they are released, the second store is
    // not offered them.
    const std::vector<LeftCopy> left = first.leftCopies();
    ASSERT_EQ(left.size(), 2u);
    std::set<std::string> fileNames{left[0].fileName, left[1].fileName};
    EXPECT_EQ(fileNames, (std::set<std::string>{"", "/a.txt"}));
    EXPECT_TRUE(second.leftCopies().empty()) << "taken by another lorapad that now offers them";
    // The two are told apart by file name, so the test does not depend on the order in which they
    // are listed.
    const LeftCopy& a = left[0].fileName.empty() ? left[1] : left[0];
    const LeftCopy& untitled = left[0].fileName.empty() ? left[0] : left[1];
    EXPECT_EQ(first.read(a)->bytes, "typed into a");
    std::string adopted;
    // Adopting gives the copy's name in `adopted`; the later write uses it to go on with the same
    // copy, as for one the store had made itself.
    ASSERT_TRUE(first.adopt(a, adopted));
    first.discard(untitled);
    first.releaseLeft();
    EXPECT_TRUE(second.leftCopies().empty()) << "the adopted copy is the first lorapad's now";
    second.releaseLeft();
    // Only the first lorapad's lock and its adopted copy are left: the dead one's lock is gone.
    EXPECT_EQ(namesIn(dir).size(), 2u);
    std::string copy = adopted;
    EXPECT_EQ(first.write(copy, textOf("/a.txt", "typed into a, and more")), Result::written);
    first.remove(copy);
}

// The path is the same for both, so only the lock tells which copy is free: first the killed
// lorapad's alone, then both.
TEST_F(Recovery, TwoLorapadsOnOneFileKeepACopyEach) {
    const pid_t one = runningLorapad(dir, {textOf("/same.txt", "one")});
    const pid_t two = runningLorapad(dir, {textOf("/same.txt", "two")});
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    killLorapad(one);
    {
        RecoveryStore later(dir.string());
        const std::vector<LeftCopy> left = later.leftCopies();
        ASSERT_EQ(left.size(), 1u) << "only the one that no longer runs";
        EXPECT_EQ(later.read(left[0])->bytes, "one");
        // Released without being discarded, the copy stays on disk and is offered again, which is
        // why two are found further down.
        later.releaseLeft();
    }
    killLorapad(two);
    RecoveryStore later(dir.string());
    const std::vector<LeftCopy> left = later.leftCopies();
    ASSERT_EQ(left.size(), 2u);
    // The order is certain, because the second lorapad was started only after the first had
    // reported its copy written.
    EXPECT_EQ(later.read(left[0])->bytes, "one") << "oldest first";
    EXPECT_EQ(later.read(left[1])->bytes, "two");
    for (const LeftCopy& c : left) later.discard(c);
    later.releaseLeft();
    EXPECT_TRUE(namesIn(dir).empty()) << "every file of the dead lorapads goes with their copies";
}

}  // namespace
