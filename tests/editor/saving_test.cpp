// Saving: backups, the in-place and replace-by-rename paths, links and permission bits, write
// faults, Unix line ends, the closing question and recovery files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/editor_prompt.h"
#include "editor/file_system.h"
#include "editor/search_state.h"

#include "../support/editor_globals.h"
#include "../support/file_helpers.h"
#include "../support/temp_dir.h"
#include "../support/utf8_locale.h"

namespace fs = std::filesystem;
using namespace editor;

namespace {

// What recordingPrompt writes down and what it replies with. It is a plain function with no object
// of its own, so these live outside the fixture and SetUp resets them for each test.
std::vector<std::uint16_t> promptsAsked;
std::uint16_t answer = cmdCancel;
std::string saveAsName;

// Stands in for the user. Save as gets the name in saveAsName, or a cancel when that is empty; any
// other question gets answer. Only for promptSaveAs is info taken to point to a std::string, so it
// is left alone for the other codes.
std::uint16_t recordingPrompt(std::uint16_t code, void* info) {
    promptsAsked.push_back(code);
    if (code == promptSaveAs) {
        if (saveAsName.empty()) return cmdCancel;
        *static_cast<std::string*>(info) = saveAsName;
        return platform::cmdFileDialogAccept;
    }
    return answer;
}

using test_support::readFile;
using test_support::writeFile;

struct Saving : ::testing::Test {
    test_support::TempDir scratch;
    test_support::EditorGlobals globals;
    // Initialised from scratch, so it has to be declared after it.
    fs::path dir = scratch.path();
    void SetUp() override {
        promptsAsked.clear();
        answer = cmdCancel;
        saveAsName.clear();
        editorPrompt = recordingPrompt;
    }
    // Puts the normal file system back even when a failed ASSERT leaves a test early, so that no
    // later test goes through an object that is gone.
    void TearDown() override { setFileSystem(nullptr); }
    // Loads p by name. The tests that need an untitled text pass an empty name to the constructor
    // instead.
    std::unique_ptr<DocumentEditor> open(const fs::path& p) {
        auto e = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                  nullptr, p.string());
        return e;
    }
    // Inserts at the cursor, which is at the start of a freshly loaded text and behind the typed
    // words afterwards: "new " and then "again " before "ours" give "new again ours".
    static void type(DocumentEditor& e, std::string_view text) { e.insertText(text, false); }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (auto& d : fs::directory_iterator(dir)) names.push_back(d.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Saving, TheBackupTakesThePreviousContentsUnderItsName) {
    // Only the last extension gives way to .BAK, and a leading dot does not begin one: "a.b.txt"
    // becomes "a.b.BAK", but ".profile" keeps its whole name.
    struct Case {
        const char* name;
        const char* backup;
    } cases[] = {
        {"NAME.TXT", "NAME.BAK"},
        {"README", "README.BAK"},
        {"a.b.txt", "a.b.BAK"},
        {".profile", ".profile.BAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / c.name, "old\r\n");
        // A backup is already there, so the save must replace it and not just create one.
        writeFile(dir / c.backup, "older");
        auto e = open(dir / c.name);
        ASSERT_TRUE(e->isValid);
        type(*e, "new ");
        ASSERT_TRUE(e->save());
        EXPECT_EQ(readFile(dir / c.name), "new old\r\n");
        EXPECT_EQ(readFile(dir / c.backup), "old\r\n");
        EXPECT_FALSE(e->modified);
        // Both files go after each case, so whatever entries() finds at the end was left by a
        // save.
        fs::remove(dir / c.name);
        fs::remove(dir / c.backup);
    }
    EXPECT_TRUE(promptsAsked.empty());
    EXPECT_TRUE(entries().empty());  // no temporary files left behind
}

// The backup name of LOG.BAK is LOG.BAK itself. The save must not treat the file as its own
// backup, and must leave one file with only the new text.
TEST_F(Saving, ABackupFileSavedAsItselfIsReplacedWhole) {
    writeFile(dir / "LOG.BAK", "kept until the new text is safe");
    auto e = open(dir / "LOG.BAK");
    // The whole text is selected, so the typing replaces it.
    e->setSelection(0, e->textLength, false);
    type(*e, "fresh");
    ASSERT_TRUE(e->save());
    EXPECT_EQ(readFile(dir / "LOG.BAK"), "fresh");
    EXPECT_EQ(entries(), std::vector<std::string>{"LOG.BAK"});
}

TEST_F(Saving, LinksPermissionBitsAndOwnerStay) {
    writeFile(dir / "target.txt", "one");
    // The link holds a relative name, which is resolved from the link's own directory.
    fs::create_symlink("target.txt", dir / "link.txt");
    ::chmod((dir / "target.txt").c_str(), 0755);
    auto e = open(dir / "link.txt");
    type(*e, "two ");
    ASSERT_TRUE(e->save());
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readFile(dir / "target.txt"), "two one");
    EXPECT_EQ(readFile(dir / "target.BAK"), "one");  // beside the target, by its own name
    struct stat st;
    ASSERT_EQ(::stat((dir / "target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The backup carries the permission bits too, not the defaults of a new file.
    ASSERT_EQ(::stat((dir / "target.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // A second hard link sees the new text: the file is written in place.
    writeFile(dir / "shared.txt", "a");
    // Had the save put a new file in place by renaming, other.txt would still name the old one and
    // read "a".
    fs::create_hard_link(dir / "shared.txt", dir / "other.txt");
    // Backups stay off for the rest of this test. The cast is needed because ~ works on an int.
    editorFlags &= static_cast<std::uint16_t>(~flagBackupFiles);
    auto h = open(dir / "shared.txt");
    type(*h, "b");
    ASSERT_TRUE(h->save());
    EXPECT_EQ(readFile(dir / "other.txt"), "ba");

    // Without a backup a private file is replaced by a new one with its bits.
    writeFile(dir / "private.txt", "secret");
    ::chmod((dir / "private.txt").c_str(), 0600);
    auto p = open(dir / "private.txt");
    type(*p, "x");
    ASSERT_TRUE(p->save());
    // A replacement made with default bits could let others read what was 0600 before.
    ASSERT_EQ(::stat((dir / "private.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(dir / "private.txt"), "xsecret");
}

TEST_F(Saving, ANewFileIsCreatedAndAnOldBackupOfItsNameGoes) {
    writeFile(dir / "fresh.BAK", "stale");
    auto e = open(dir / "fresh.txt");  // does not exist: a read error, and an invalid editor
    EXPECT_FALSE(e->isValid);
    auto u = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                              nullptr, "");
    type(*u, "hello\r\n");
    // The directory "sub" does not exist, so the system could not follow this path. The save
    // succeeds only if "sub/.." is taken out of the name first, and fileName then holds the short
    // form.
    saveAsName = (dir / "sub" / ".." / "fresh.txt").string();
    // Drops what the failed load above recorded, so that only the save's own questions are
    // compared.
    promptsAsked.clear();
    ASSERT_TRUE(u->save());
    EXPECT_EQ(promptsAsked, std::vector<std::uint16_t>{promptSaveAs});
    EXPECT_EQ(u->fileName, (dir / "fresh.txt").string());
    EXPECT_EQ(readFile(dir / "fresh.txt"), "hello\r\n");
    // The old backup belonged to another text of that name; left there, it would look like the
    // previous contents of the new file.
    EXPECT_FALSE(fs::exists(dir / "fresh.BAK"));
    // The empty text saves as a file of 0 bytes.
    auto z = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                              nullptr, "");
    saveAsName = (dir / "empty").string();
    // Called directly, as nothing was typed and the text has no name yet.
    ASSERT_TRUE(z->saveAs());
    EXPECT_EQ(fs::file_size(dir / "empty"), 0u);
}

TEST_F(Saving, AUnixFileKeepsItsLineFeedsOnDisk) {
    writeFile(dir / "unix.txt", "a\nb\rc\n");  // a lone CR is no CR LF pair... but it is a CR
    auto lone = open(dir / "unix.txt");
    // A file with any CR is read byte for byte.
    EXPECT_FALSE(lone->unixLineEnds);
    writeFile(dir / "unix.txt", "a\nb\n");
    auto e = open(dir / "unix.txt");
    ASSERT_TRUE(e->unixLineEnds);
    // Each line feed is held as CR LF in memory, so the 4 bytes on disk become 6.
    EXPECT_EQ(e->textLength, 6);
    e->setSelection(e->textLength, e->textLength, false);
    type(*e, "c");
    // The new line end goes the same way as the loaded ones: two bytes in memory, one line feed on
    // disk.
    e->insertLineBreak();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(readFile(dir / "unix.txt"), "a\nb\nc\n");
}

// Directories below `root`, one component of up to 250 bytes at a time, deep enough that a
// file in the last one with a name of `nameLength` bytes has a full path of exactly `total`.
fs::path deepDirectory(const fs::path& root, std::size_t total, std::size_t nameLength) {
    fs::path at = root;
    // Each directory is made and opened relative to the one above it, so no call gets the full
    // path, however long that has grown.
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (char letter = 'a';; ++letter) {
        // The bytes still to fill, where each component costs its length and one slash. The
        // arithmetic is unsigned, so root must be short enough to leave room for the name and at
        // least one component.
        const std::size_t left = total - at.string().size() - 1 - nameLength;  // less the slash
        if (left == 0) break;
        // Never leaves a rest too small for another component. With 252 left, a component of 250
        // and its slash would leave 1, which has no room for a name; this takes 246 instead and
        // leaves 5, for a last component of 4. With 251 left, 250 and the slash end it exactly.
        const std::size_t length = left > 251 ? std::min<std::size_t>(250, left - 1 - 5) : left - 1;
        const std::string component(length, letter);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_EQ(::mkdirat(fd, component.c_str(), 0755), 0) << component.size();
        int next = ::openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        // Only the deepest directory is kept open.
        fd = next;
        at /= component;
    }
    ::close(fd);
    return at;
}

TEST_F(Saving, AFileWithTheLongestPathSavesAgainAndAgain) {
    for (bool backups : {true, false}) {
        SCOPED_TRACE(backups ? "backups" : "no backups");
        editorFlags = backups ? initialEditorFlags
                              : static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
        const std::string name = "notes.txt";
        // Linux allows 4096 bytes for a path with its closing null, so 4095 is the longest that
        // can be opened by name. Any longer name beside the file, such as one for a temporary
        // file, no longer fits as a full path.
        const fs::path deep = deepDirectory(dir, 4095, name.size());
        const fs::path file = deep / name;
        ASSERT_EQ(file.string().size(), 4095u);
        auto e = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                  nullptr, "");
        type(*e, "one\r\n");
        saveAsName = file.string();
        ASSERT_TRUE(e->save());
        // The first save gave the text its name; these go back to the same file without asking,
        // each adding at the cursor behind the last line.
        for (const char* more : {"two\r\n", "three\r\n"}) {
            type(*e, more);
            EXPECT_TRUE(e->save()) << more;
        }
        EXPECT_EQ(promptsAsked, std::vector<std::uint16_t>{promptSaveAs});
        EXPECT_FALSE(e->modified);
        EXPECT_EQ(readFile(file), "one\r\ntwo\r\nthree\r\n");
        std::vector<std::string> left;
        for (auto& d : fs::directory_iterator(deep)) left.push_back(d.path().filename().string());
        std::sort(left.begin(), left.end());
        if (backups) {
            // One save behind the file: the backup has the text as it was before "three" was
            // added.
            EXPECT_EQ(readFile(deep / "notes.BAK"), "one\r\ntwo\r\n");
            EXPECT_EQ(left, (std::vector<std::string>{"notes.BAK", "notes.txt"}));
        } else {
            EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
        }
        // Loaded by its full name, it saves again as well.
        auto again = open(file);
        ASSERT_TRUE(again->isValid);
        type(*again, "zero\r\n");
        EXPECT_TRUE(again->save());
        EXPECT_EQ(readFile(file), "zero\r\none\r\ntwo\r\nthree\r\n");
        promptsAsked.clear();
        // The next round builds the same directories again, and mkdirat would fail on any that
        // still exist.
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
}

// A file without its owner's write bit is read-only, also for root, who runs these tests.
TEST_F(Saving, AReadOnlyFileIsNeverWritten) {
    struct Case {
        const char* what;
        // 0464 has the group's write bit but not the owner's, so a check for just any write bit
        // would let it through.
        mode_t mode;
        bool saveAs;   // chosen by Save as; else loaded, then made read-only
        bool viaLink;  // the name is a link to the file
    } cases[] = {
        {"Save as onto a 0444 file", 0444, true, false},
        {"Save as onto a 0464 file", 0464, true, false},
        {"Save as onto a link to a 0400 file", 0400, true, true},
        {"a loaded file made 0444", 0444, false, false},
        {"a file loaded through a link, made 0555", 0555, false, true},
    };
    for (const Case& c : cases) {
        for (bool backups : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (backups ? ", backups" : ", no backups"));
            fs::remove_all(dir);
            fs::create_directory(dir);
            editorFlags = backups
                              ? initialEditorFlags
                              : static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
            const fs::path file = dir / "locked.txt";
            writeFile(file, "kept\r\n");
            writeFile(dir / "locked.BAK", "old backup");
            fs::path name = file;
            if (c.viaLink) {
                name = dir / "link.txt";
                fs::create_symlink("locked.txt", name);
            }
            std::unique_ptr<DocumentEditor> e;
            // Two ways to meet a read-only file: Save as finds it locked already, while a loaded
            // file is locked only after it was read, so the save has to look at the bits again.
            if (c.saveAs) {
                ::chmod(file.c_str(), c.mode);
                e = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                     nullptr, "");
                saveAsName = name.string();
            } else {
                e = open(name);
                ASSERT_TRUE(e->isValid);
                ::chmod(file.c_str(), c.mode);
            }
            type(*e, "new ");
            promptsAsked.clear();
            EXPECT_FALSE(c.saveAs ? e->saveAs() : e->save());
            // Save as asks for the name before it can fail; save goes straight to the error.
            // Neither asks about a change on disk, though the mode did change after loading.
            const std::vector<std::uint16_t> asked =
                c.saveAs ? std::vector<std::uint16_t>{promptSaveAs, promptCreateError}
                         : std::vector<std::uint16_t>{promptCreateError};
            EXPECT_EQ(promptsAsked, asked);
            EXPECT_TRUE(e->modified);
            EXPECT_EQ(readFile(file), "kept\r\n");
            // The refusal must come before the backup step, or the old backup would be lost for a
            // save that never happened.
            EXPECT_EQ(readFile(dir / "locked.BAK"), "old backup");
            struct stat st;
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            // The locked file and its backup, and the link where there is one.
            EXPECT_EQ(entries().size(), c.viaLink ? 3u : 2u);  // no temporary left
        }
    }
}

// Sets a file's modification time, to the nanosecond.
void setModified(const fs::path& p, const struct timespec& when) {
    // The first entry is the access time, the second the modification time; both are set to the
    // same moment.
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

TEST_F(Saving, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* what;
        // Does to the file what another program might do between loading and saving.
        void (*change)(const fs::path&);
        // Whether the save must ask first. Changed bits leave the contents as they were, and a
        // deleted file has nothing to overwrite, so neither asks.
        bool asks;
    } cases[] = {
        {"rewritten with another size",
         [](const fs::path& p) { writeFile(p, "theirs, longer\r\n"); }, true},
        {"touched a nanosecond later",
         [](const fs::path& p) {
             struct stat st;
             ::stat(p.c_str(), &st);
             struct timespec later = st.st_mtim;
             // The nanoseconds have to stay below 1000000000, so one more than 999999999 carries
             // into the seconds.
             if (++later.tv_nsec == 1000000000) later = {later.tv_sec + 1, 0};
             setModified(p, later);
         },
         true},
        {"replaced by another file of the same size and time",
         [](const fs::path& p) {
             struct stat st;
             ::stat(p.c_str(), &st);
             const fs::path other = p.string() + ".new";
             writeFile(other, "THEIRS\r\n");
             setModified(other, st.st_mtim);
             fs::rename(other, p);
         },
         true},
        {"only its permission bits changed", [](const fs::path& p) { ::chmod(p.c_str(), 0640); },
         false},
        {"deleted", [](const fs::path& p) { fs::remove(p); }, false},
    };
    for (const Case& c : cases) {
        for (std::uint16_t reply : {std::uint16_t{cmdYes}, std::uint16_t{cmdNo}}) {
            SCOPED_TRACE(std::string(c.what) + (reply == cmdYes ? ", Yes" : ", No"));
            const fs::path p = dir / "watched.txt";
            writeFile(p, "ours\r\n");
            auto e = open(p);
            ASSERT_TRUE(e->isValid);
            type(*e, "new ");
            c.change(p);
            // Read after the change, so that a No can be checked to leave just these contents. The
            // deleted file is not read, and its cases are always written.
            const std::string theirs = fs::exists(p) ? readFile(p) : "";
            promptsAsked.clear();
            answer = reply;
            // The answer matters only where the question is asked; without it the save goes ahead
            // under No as well.
            const bool written = !c.asks || reply == cmdYes;
            EXPECT_EQ(e->save(), written);
            EXPECT_EQ(promptsAsked, c.asks ? std::vector<std::uint16_t>{promptChangedOnDisk}
                                           : std::vector<std::uint16_t>{});
            EXPECT_EQ(e->modified, !written);
            EXPECT_EQ(readFile(p), written ? "new ours\r\n" : theirs);
            // Once saved, the file is as this text left it: the next save asks nothing.
            if (written) {
                // If the save did not take note of the file it had just written, its own write
                // would now look like a change by someone else.
                type(*e, "again ");
                promptsAsked.clear();
                EXPECT_TRUE(e->save());
                EXPECT_TRUE(promptsAsked.empty());
                EXPECT_EQ(readFile(p), "new again ours\r\n");
            }
            fs::remove_all(dir);
            fs::create_directory(dir);
        }
    }
}

TEST_F(Saving, TheClosingQuestionAndSaveAsGoThroughTheCheck) {
    const fs::path p = dir / "watched.txt";
    writeFile(p, "ours\r\n");
    auto e = open(p);
    type(*e, "new ");
    writeFile(p, "theirs\r\n");
    // Yes to saving, No to overwriting: the window stays, modified, and the file is theirs.
    editorPrompt = [](std::uint16_t code, void* info) {
        // Called for its record and, with Save as, for the name it writes to info. Its reply is
        // not passed on: the question about saving gets Yes and every other prompt gets answer.
        recordingPrompt(code, info);
        return code == promptSaveModified ? std::uint16_t{cmdYes} : answer;
    };
    answer = cmdNo;
    EXPECT_FALSE(e->valid(cmdClose));
    EXPECT_EQ(promptsAsked, (std::vector<std::uint16_t>{promptSaveModified, promptChangedOnDisk}));
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(readFile(p), "theirs\r\n");
    // Save as under the same name asks too; under another name there is nothing to compare.
    saveAsName = p.string();
    promptsAsked.clear();
    // The contents are still not the ones this text was loaded from, as the No above changed
    // nothing on either side.
    EXPECT_FALSE(e->saveAs());
    EXPECT_EQ(promptsAsked, (std::vector<std::uint16_t>{promptSaveAs, promptChangedOnDisk}));
    writeFile(dir / "other.txt", "someone's\r\n");
    saveAsName = (dir / "other.txt").string();
    promptsAsked.clear();
    EXPECT_TRUE(e->saveAs());
    EXPECT_EQ(promptsAsked, std::vector<std::uint16_t>{promptSaveAs});
    EXPECT_EQ(readFile(dir / "other.txt"), "new ours\r\n");
}

// Fails the calls a test names, with the errno it names.
class FaultyFileSystem : public PosixFileSystem {
public:
    // Counts down to the fault: 0 fails the next write, 2 lets two through first. It stays at 0
    // once there, so every later write fails as well.
    int failWriteAfter = -1;  // writes that still succeed; -1: never fail
    int writeErrno = ENOSPC;
    bool failFsync = false;
    bool failClose = false;
    bool failCreate = false;
    bool failRename = false;
    ssize_t write(int fd, const void* b, std::size_t n) override {
        if (failWriteAfter == 0) {
            errno = writeErrno;
            return -1;
        }
        if (failWriteAfter > 0) --failWriteAfter;
        return PosixFileSystem::write(fd, b, n);
    }
    int fsync(int fd) override {
        if (failFsync) {
            errno = EIO;
            return -1;
        }
        return PosixFileSystem::fsync(fd);
    }
    int close(int fd) override {
        // The descriptor is really closed before the failure is reported, so the faulty case does
        // not leak it.
        int r = PosixFileSystem::close(fd);
        if (failClose) {
            errno = EIO;
            return -1;
        }
        return r;
    }
    int openat(int d, const char* p, int flags, mode_t mode) override {
        // Only opens for writing are refused. O_RDONLY has neither bit, so files and directories
        // can still be opened for reading.
        if (failCreate && (flags & (O_WRONLY | O_RDWR))) {
            errno = EACCES;
            return -1;
        }
        return PosixFileSystem::openat(d, p, flags, mode);
    }
    int renameat(int da, const char* a, int db, const char* b) override {
        if (failRename) {
            errno = EPERM;
            return -1;
        }
        return PosixFileSystem::renameat(da, a, db, b);
    }
};

TEST_F(Saving, AFailedWriteKeepsTheTextModifiedAndThePreviousContentsOnDisk) {
    struct Case {
        const char* what;
        bool backups;
        // Sets the fault on a fresh file system for each case, so none carries over to the next.
        void (*arm)(FaultyFileSystem&);
        std::uint16_t prompt;
    } cases[] = {
        {"ENOSPC on the first write, with a backup", true,
         [](FaultyFileSystem& f) { f.failWriteAfter = 0; }, promptWriteError},
        {"ENOSPC on the first write, no backup", false,
         [](FaultyFileSystem& f) { f.failWriteAfter = 0; }, promptWriteError},
        {"EIO on fsync", false, [](FaultyFileSystem& f) { f.failFsync = true; }, promptWriteError},
        {"EIO on close", true, [](FaultyFileSystem& f) { f.failClose = true; }, promptWriteError},
        {"EACCES on create", false, [](FaultyFileSystem& f) { f.failCreate = true; },
         promptCreateError},
        {"rename refused", false, [](FaultyFileSystem& f) { f.failRename = true; },
         promptWriteError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeFile(dir / "doc.txt", "previous");
        editorFlags = c.backups ? initialEditorFlags
                                : static_cast<std::uint16_t>(initialEditorFlags & ~flagBackupFiles);
        auto e = open(dir / "doc.txt");
        type(*e, "edited ");
        FaultyFileSystem faulty;
        c.arm(faulty);
        // Installed after the document is loaded, so the fault strikes only the save. It must be
        // taken out again before faulty goes out of scope at the end of this round; the check
        // between the two is an EXPECT, which does not leave the test.
        setFileSystem(&faulty);
        promptsAsked.clear();
        EXPECT_FALSE(e->save());
        setFileSystem(nullptr);
        EXPECT_EQ(promptsAsked, std::vector<std::uint16_t>{c.prompt});
        EXPECT_TRUE(e->modified);
        std::string onDisk = readFile(dir / "doc.txt");
        // With backups on, doc.txt may already hold part of the new text when the write fails, so
        // the previous contents are looked for in the backup. Until there is one, doc.txt itself
        // must still have them.
        if (c.backups && fs::exists(dir / "doc.BAK"))
            EXPECT_EQ(readFile(dir / "doc.BAK"), "previous");
        else
            EXPECT_EQ(onDisk, "previous");
        // Once the fault is gone a save succeeds.
        promptsAsked.clear();
        // The failed attempt may have touched the file, yet this save must not ask about a change
        // on disk.
        EXPECT_TRUE(e->save());
        EXPECT_EQ(readFile(dir / "doc.txt"), "edited previous");
        EXPECT_TRUE(promptsAsked.empty());
    }
}

TEST_F(Saving, TheClosingQuestionFollowsTheAnswer) {
    writeFile(dir / "q.txt", "text");
    auto e = open(dir / "q.txt");
    // cmdValid is no request to close, so it asks nothing.
    EXPECT_TRUE(e->valid(cmdValid));
    EXPECT_TRUE(e->valid(cmdClose));  // unmodified: nothing asked
    EXPECT_TRUE(promptsAsked.empty());
    type(*e, "more ");
    answer = cmdCancel;
    EXPECT_FALSE(e->valid(cmdClose));
    EXPECT_TRUE(e->modified);
    answer = cmdNo;
    EXPECT_TRUE(e->valid(cmdQuit));
    // No clears the mark but keeps the typed text in the editor, which is why the later save
    // writes "more " as well.
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(readFile(dir / "q.txt"), "text");
    type(*e, "again ");
    answer = cmdYes;
    EXPECT_TRUE(e->valid(cmdClose));
    EXPECT_EQ(readFile(dir / "q.txt"), "more again text");
    // One question for each of Cancel, No and Yes; the two calls before the typing added none.
    EXPECT_EQ(promptsAsked, (std::vector<std::uint16_t>{promptSaveModified, promptSaveModified,
                                                        promptSaveModified}));
    // An untitled text asks its own question, and Yes goes through Save as.
    auto u = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                              nullptr, "");
    type(*u, "x");
    promptsAsked.clear();
    answer = cmdYes;
    // saveAsName is empty, so the dialog is cancelled, and a Yes that saved nothing must not let
    // the window close.
    EXPECT_FALSE(u->valid(cmdClose));  // the Save as dialog was cancelled
    EXPECT_EQ(promptsAsked, (std::vector<std::uint16_t>{promptSaveUntitled, promptSaveAs}));
}

TEST_F(Saving, RecoveryFilesNeverOverwriteAndKeepTheText) {
    writeFile(dir / "work.txt", "base");
    ::chmod((dir / "work.txt").c_str(), 0640);
    auto e = open(dir / "work.txt");
    type(*e, "unsaved ");
    std::string where;
    ASSERT_TRUE(e->writeRecoveryFile(where));
    EXPECT_EQ(where, (dir / "work.txt.SAV").string());
    // The first recovery file is there already, so the next gets a number and the first keeps its
    // text. The file being edited is not touched by either.
    ASSERT_TRUE(e->writeRecoveryFile(where));
    EXPECT_EQ(where, (dir / "work.txt.SAV.1").string());
    EXPECT_EQ(readFile(dir / "work.txt.SAV"), "unsaved base");
    EXPECT_EQ(readFile(dir / "work.txt"), "base");
    struct stat st;
    ASSERT_EQ(::stat(where.c_str(), &st), 0);
    // The recovery file has the bits of the file it belongs to, so unsaved text is no more
    // readable than the saved one.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    auto u = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                              nullptr, "");
    type(*u, "draft");
    fs::path cwd = fs::current_path();
    // A text without a name has no directory of its own, so its recovery file goes to the current
    // one, which is moved to the scratch directory for this.
    fs::current_path(dir);
    // Number 1 is taken by someone else's file, so the search has to go on to 2.
    writeFile(dir / "lorapad-untitled-1.SAV", "someone else's");
    ASSERT_TRUE(u->writeRecoveryFile(where));
    fs::current_path(cwd);
    EXPECT_EQ(where, (dir / "lorapad-untitled-2.SAV").string());
    EXPECT_EQ(readFile(dir / "lorapad-untitled-2.SAV"), "draft");
    EXPECT_EQ(readFile(dir / "lorapad-untitled-1.SAV"), "someone else's");
}

// NAME.SAV over the system's limit for one name: a shortened name that still ends in ".SAV",
// beside the file however long its full path.
TEST_F(Saving, RecoveryFilesOfTheLongestNamesFit) {
    // 255 bytes is the most one name may have on common Linux file systems, so nothing can be
    // added without shortening it.
    const std::string longest(255, 'n');
    writeFile(dir / longest, "base");
    auto e = open(dir / longest);
    ASSERT_TRUE(e->isValid);
    type(*e, "unsaved ");
    std::string where;
    ASSERT_TRUE(e->writeRecoveryFile(where));
    // 251 and the 4 bytes of ".SAV" make 255; below, ".SAV.1" takes 6, so only 249 remain.
    EXPECT_EQ(where, (dir / (std::string(251, 'n') + ".SAV")).string());
    ASSERT_TRUE(e->writeRecoveryFile(where));
    EXPECT_EQ(where, (dir / (std::string(249, 'n') + ".SAV.1")).string());
    EXPECT_EQ(readFile(where), "unsaved base");

    // 9 is the length of "notes.txt", which brings the full path to 4095 bytes.
    const fs::path deep = deepDirectory(dir, 4095, 9);
    ASSERT_EQ((deep / "notes.txt").string().size(), 4095u);
    auto d = std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                              nullptr, "");
    type(*d, "deep");
    saveAsName = (deep / "notes.txt").string();
    ASSERT_TRUE(d->save());
    type(*d, "er ");
    ASSERT_TRUE(d->writeRecoveryFile(where));
    EXPECT_EQ(where,
              (deep / "notes.txt.SAV").string());  // over 4095 bytes: found from its directory
    // The directory's own path still fits the limit, so the recovery file can be reached relative
    // to it where its full name of 4099 bytes could not be opened.
    const int at = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    struct stat st;
    EXPECT_EQ(::fstatat(at, "notes.txt.SAV", &st, 0), 0);
    // "deep" and "er " together.
    EXPECT_EQ(st.st_size, 7);
    ::close(at);
}

TEST(RecoveryFileName, KeepsTheLimitAndWholeCharacters) {
    const std::string e3 = "\xc3\xa9";  // é, two bytes
    std::string accents;
    // One byte over the limit for a name even before a suffix is added, with a character boundary
    // at each even offset.
    for (int i = 0; i < 128; ++i) accents += e3;  // 256 bytes
    struct Case {
        std::string base;
        // With numbered the number always stands between the base and ".SAV"; without it, it
        // follows ".SAV" and is left out when k is 0.
        bool numbered, utf8;
        int k;
        std::string name;
    };
    // A number takes its room from the base, not from the suffix: ".SAV.10" has 7 bytes, so 248 of
    // the 255 are left for the name, and "7.SAV" leaves 250.
    const Case cases[] = {
        {"notes.txt", false, true, 0, "notes.txt.SAV"},
        {"notes.txt", false, true, 2, "notes.txt.SAV.2"},
        {"lorapad-untitled-", true, true, 3, "lorapad-untitled-3.SAV"},
        {std::string(255, 'n'), false, true, 0, std::string(251, 'n') + ".SAV"},
        {std::string(255, 'n'), false, true, 10, std::string(248, 'n') + ".SAV.10"},
        {std::string(255, 'n'), true, true, 7, std::string(250, 'n') + "7.SAV"},
        // 251 bytes would end inside an é: the cut goes before it.
        {accents, false, true, 0, accents.substr(0, 250) + ".SAV"},
        {accents, false, false, 0, accents.substr(0, 251) + ".SAV"},  // bytes are bytes
    };
    for (const Case& c : cases) {
        // Chooses for one case whether names count as UTF-8. The same accents are cut at 250 bytes
        // under UTF-8 and at 251 without it, where half a character is no concern.
        test_support::Utf8LocaleGuard locale(c.utf8);
        const std::string name = recoveryFileName(c.base, c.numbered, c.k);
        EXPECT_EQ(name, c.name) << c.base.size() << " bytes, k " << c.k;
        EXPECT_LE(name.size(), 255u);
    }
}

}  // namespace
