// The buffer and its memory, loading files, and file names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/commands.h"
#include "editor/document_editor.h"
#include "editor/file_names.h"
#include "editor/file_system.h"
#include "editor_support.h"

namespace {

using namespace editor_test;
using editor::DocumentEditor;
namespace fs = std::filesystem;

// Capacity goes up in steps of 4096 and stops at 65520. A request of 4097 gives 8192, while 61441
// would round up to 65536, which does not fit in sixteen bits, and so gives 65520. A request of 0
// still gives one full step.
TEST(EditorStorage, CapacityRounding) {
    struct Case {
        std::uint16_t request, capacity;
    };
    constexpr Case cases[] = {{0, 4096},      {1, 4096},      {4096, 4096},   {4097, 8192},
                              {8192, 8192},   {61439, 61440}, {61440, 61440}, {61441, 65520},
                              {65519, 65520}, {65520, 65520}};
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentEditor::roundedCapacity(c.request), c.capacity) << c.request;
        auto e = editorWith("");
        ASSERT_TRUE(e->setBufferSize(c.request));
        EXPECT_EQ(e->bufferSize, c.capacity) << c.request;
        EXPECT_EQ(e->gapLength, c.capacity) << c.request;
        EXPECT_EQ(platform::MemoryManager::instance().blockSize(&e->buffer), c.capacity);
    }
}

// An untitled editor already owns a block of 4096 bytes but counts its capacity as 0 until the
// first insertion. checkInvariants knows this state as untouched and skips the rounding rule for
// it.
TEST(EditorStorage, NewUntitledEditorHasNoCapacityOverAFirstBlock) {
    DocumentEditor e(platform::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, "");
    EXPECT_TRUE(e.isValid);
    EXPECT_EQ(e.bufferSize, 0);
    EXPECT_EQ(e.gapLength, 0);
    EXPECT_EQ(e.extent.y, 1);
    EXPECT_EQ(platform::MemoryManager::instance().blockSize(&e.buffer), 4096u);
    ASSERT_TRUE(e.insertText("x", false));
    EXPECT_EQ(e.bufferSize, 4096);
    EXPECT_TRUE(checkInvariants(e, true));
}

// Deleted bytes are kept at the back of the gap, so they count towards the capacity along with the
// text. Moving the cursor drops them, the 4000 bytes left need only 4096, and the text must come
// through that shrink unchanged.
TEST(EditorStorage, UndoBytesWidenTheCapacityUntilTheCursorMoves) {
    // 4000 bytes of text and 5000 deleted bytes held for undo need 9000: 12288.
    std::string text = crlfText(9000);
    auto e = editorWith(text, 2000);
    e->setSelection(2000, 7000, true);  // after the gap: all of it is saved
    e->deleteSelection();
    EXPECT_EQ(e->textLength, 4000);
    EXPECT_EQ(e->undoDeletedCount, 5000);
    EXPECT_EQ(e->bufferSize, 12288);
    EXPECT_EQ(savedUndoBytes(*e), text.substr(2000, 5000));
    EXPECT_EQ(textOf(*e), text.substr(0, 2000) + text.substr(7000));
    e->setSelection(10, 10, false);
    EXPECT_EQ(e->bufferSize, 4096);
    EXPECT_EQ(textOf(*e), text.substr(0, 2000) + text.substr(7000));
    EXPECT_TRUE(checkInvariants(*e, true));
}

// The capacity stays at 65520 and becomes all gap. checkInvariants gets false because a
// DocumentEditor's rounding would ask for 4096 here.
TEST(EditorStorage, SetTextLengthResetsEverything) {
    auto e = editorWith(crlfText(65520), 30000);
    e->setSelection(100, 30000, false);
    e->setTextLength(0);
    EXPECT_EQ(e->textLength, 0);
    EXPECT_EQ(e->gapLength, 65520);
    EXPECT_EQ(e->selectionStart + e->selectionEnd + e->cursorOffset, 0);
    EXPECT_EQ(e->cursorPosition, (editor::TextPoint{0, 0}));
    EXPECT_EQ(e->extent, (editor::TextPoint{256, 1}));
    EXPECT_FALSE(e->modified);
    EXPECT_TRUE(checkInvariants(*e, false));
}

// Only a CR ends a line: a lone LF adds none, and two CRs make three lines whether or not LFs
// stand around them.
TEST(EditorStorage, LineCountsAndCarriageReturns) {
    struct Case {
        std::string_view text;
        int lines;
    };
    constexpr Case cases[] = {{"", 1},    {"abc", 1},     {"a\r\n", 2},
                              {"a\n", 1}, {"a\rb\rc", 3}, {"\n\r\n\r", 3}};
    for (const Case& c : cases) {
        auto e = editorWith(c.text);
        EXPECT_EQ(e->extent.y, c.lines) << c.text;
        auto bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
        EXPECT_EQ(editor::countCarriageReturns(bytes, static_cast<std::uint16_t>(c.text.size())),
                  c.lines - 1);
    }
    EXPECT_EQ(editor::countCarriageReturns(nullptr, 0), 0);
}

// With 100 bytes left the first block of 4096 cannot be had. The constructor must then prompt once
// and leave the buffer null with a capacity of 0.
TEST(EditorStorage, NoMemoryForTheFirstBlock) {
    MemoryLimits limits;
    PromptRecorder prompts;
    limits.budgetLeft(100);
    DocumentEditor e(platform::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, "/etc/hostname");
    EXPECT_FALSE(e.isValid);
    EXPECT_EQ(e.buffer, nullptr);
    EXPECT_EQ(e.bufferSize, 0);
    EXPECT_EQ(prompts.codes,
              std::vector<std::uint16_t>{editor::promptOutOfMemory});  // no load tried
    EXPECT_FALSE(e.valid(editor::cmdValid));
    // Edits fail cleanly rather than touching a missing buffer.
    EXPECT_FALSE(e.insertText("abc", false));
    EXPECT_EQ(e.textLength, 0);
}

// The 4096 bytes fill the capacity exactly. Putting one byte in place of the ten selected gives
// 4087 bytes of text plus 10 saved for undo, 4097 in all, which needs 8192. The refused insertion
// must leave the text whole and may only collapse the selection.
TEST(EditorStorage, NoRoomToGrowLeavesTextAndCursorAlone) {
    MemoryLimits limits;
    std::string text = crlfText(4096);
    auto e = editorWith(text, 50);
    e->setSelection(40, 50, false);
    // The limit is set after the editor exists, so its own block is not refused.
    limits.budgetLeft(100);
    PromptRecorder prompts;
    EXPECT_FALSE(e->insertText("x", false));
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    EXPECT_EQ(textOf(*e), text);
    EXPECT_EQ(e->cursorOffset, 50);
    EXPECT_EQ(e->selectionStart, 50);  // the selection is empty, at the cursor
    EXPECT_EQ(e->selectionEnd, 50);
    EXPECT_TRUE(checkInvariants(*e, true));
}

TEST(EditorStorage, TheLargestTextIs65520Bytes) {
    std::string text = crlfText(65519);
    auto e = editorWith(text, 65519);
    ASSERT_EQ(e->textLength, 65519);
    {
        // Recorders share one static slot that a destroyed recorder sets to null, so this one must
        // end before the next is made.
        PromptRecorder prompts;
        EXPECT_TRUE(e->insertText("z", false));
        EXPECT_TRUE(prompts.codes.empty());
    }
    EXPECT_EQ(e->textLength, 65520);
    EXPECT_EQ(e->bufferSize, 65520);
    EXPECT_EQ(e->gapLength, 0);
    e->setSelection(65520, 65520, false);
    PromptRecorder prompts;
    EXPECT_FALSE(e->insertText("z", false));
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    EXPECT_EQ(e->textLength, 65520);
    // Deleted bytes held for undo count against the limit too.
    e->setSelection(0, 10, false);
    EXPECT_FALSE(e->insertText("0123456789A", false));  // 10 saved + 11 in place of 10
    EXPECT_TRUE(checkInvariants(*e, true));
}

// 32766 CRs make 32767 lines, the largest signed sixteen-bit number. Another CR is refused as out
// of memory although the size limit is far off, while an x adds no line and goes in.
TEST(EditorStorage, LineNumbersStayWithinSixteenBits) {
    auto e = editorWith(std::string(32766, '\r'), 32766);
    ASSERT_EQ(e->extent.y, 32767);
    PromptRecorder prompts;
    EXPECT_FALSE(e->insertText("\r", false));
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    EXPECT_TRUE(e->insertText("x", false));
    EXPECT_EQ(e->extent.y, 32767);
    EXPECT_TRUE(checkInvariants(*e, true));
}

// The capacity is the 8 bytes asked for, without rounding, and the ninth byte is refused with the
// text left as it was. The capacity rules of a DocumentEditor are switched off in the check.
TEST(EditorStorage, ABareTextEditorHasAFixedBuffer) {
    PromptRecorder prompts;
    editor::TextEditor e(platform::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, 8);
    EXPECT_TRUE(e.isValid);
    EXPECT_EQ(e.bufferSize, 8);
    EXPECT_EQ(e.gapLength, 8);
    EXPECT_TRUE(e.insertText("12345678", false));
    EXPECT_FALSE(e.insertText("9", false));
    EXPECT_EQ(textOf(e), "12345678");
    EXPECT_TRUE(checkInvariants(e, false));
}

TEST(EditorStorage, PromptHookAndClipboardGlobals) {
    // Holds only while no recorder lives, since each one swaps the hook and puts the former one
    // back when it ends.
    EXPECT_EQ(editor::editorPrompt, &editor::silentEditorPrompt);
    for (std::uint16_t code = editor::promptOutOfMemory; code <= editor::promptReplaceConfirm;
         ++code)
        EXPECT_EQ(editor::silentEditorPrompt(code, nullptr), editor::cmdCancel);
    std::int16_t column = 0, line = 0;
    editor::unpackScreenPosition(editor::packScreenPosition(-3, 1234), column, line);
    EXPECT_EQ(column, -3);
    EXPECT_EQ(line, 1234);

    auto clip = editorWith("");
    editor::clipboardEditor = clip.get();
    EXPECT_TRUE(clip->isClipboard());
    auto other = editorWith("");
    EXPECT_FALSE(other->isClipboard());
    clip.reset();  // a destroyed clipboard leaves no dangling pointer behind
    EXPECT_EQ(editor::clipboardEditor, nullptr);
}

// Loading.

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lorapad-load-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    // Owner rights are given back first, since remove_all cannot delete entries from a directory
    // it may not write to.
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    // The stream is a temporary, closed at the end of its statement, so the file is complete when
    // the path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Loading happens in the constructor, so a PromptRecorder has to be in place before the call
    // to catch its prompts.
    std::unique_ptr<DocumentEditor> load(const std::string& path) {
        return std::make_unique<DocumentEditor>(platform::Rect(0, 0, 40, 10), nullptr, nullptr,
                                                nullptr, path);
    }
    fs::path dir;
};

TEST_F(LoadTest, ReadsAFileAsItIs) {
    std::string text = "one\r\ntwo\tx\r\n\x82\x01";
    auto e = load(write("plain.txt", text));
    EXPECT_TRUE(e->isValid);
    EXPECT_EQ(textOf(*e), text);
    EXPECT_FALSE(e->unixLineEnds);
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(e->extent.y, 3);
    EXPECT_EQ(e->bufferSize, 4096);
    EXPECT_TRUE(checkInvariants(*e, true));
}

TEST_F(LoadTest, EmptyFileIsAnEmptyValidText) {
    auto e = load(write("empty", ""));
    EXPECT_TRUE(e->isValid);
    EXPECT_EQ(e->textLength, 0);
    EXPECT_EQ(e->bufferSize, 4096);
    EXPECT_EQ(e->extent.y, 1);
}

// 65520 bytes load with no gap left. One byte more is refused as out of memory, not as a read
// error, and none of the file is kept.
TEST_F(LoadTest, SizeLimit) {
    std::string full = crlfText(65520);
    {
        auto e = load(write("full.txt", full));
        EXPECT_TRUE(e->isValid);
        EXPECT_EQ(e->bufferSize, 65520);
        EXPECT_EQ(e->gapLength, 0);
        EXPECT_EQ(textOf(*e), full);
    }
    PromptRecorder prompts;
    auto e = load(write("over.txt", full + "x"));
    EXPECT_FALSE(e->isValid);
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    EXPECT_EQ(e->textLength, 0);
    EXPECT_TRUE(checkInvariants(*e, false));
}

// Without a single CR in the file each LF is widened to CR LF: 7 bytes with three LFs become 10.
// Lines are counted by CRs, so this is also what makes the text four lines.
TEST_F(LoadTest, UnixLineEndsAreHeldAsCrLf) {
    auto e = load(write("unix.txt", "a\n\tb\n\nc"));
    EXPECT_TRUE(e->isValid);
    EXPECT_TRUE(e->unixLineEnds);
    EXPECT_EQ(textOf(*e), "a\r\n\tb\r\n\r\nc");
    EXPECT_EQ(e->extent.y, 4);
    EXPECT_TRUE(checkInvariants(*e, true));

    // A file with any CR stays as it is.
    auto mixed = load(write("mixed.txt", "a\nb\r\nc"));
    EXPECT_FALSE(mixed->unixLineEnds);
    EXPECT_EQ(textOf(*mixed), "a\nb\r\nc");
}

// The limits apply to the widened text. 4000 LFs turn 40000 bytes into 44000, which round up to 11
// steps of 4096, 45056.
TEST_F(LoadTest, UnixFileOverTheLimitOnceWidened) {
    std::string text;
    while (text.size() < 40000) text += "abcdefghi\n";  // 40000 bytes, 44000 widened
    auto fits = load(write("fits.txt", text));
    EXPECT_TRUE(fits->isValid);
    EXPECT_EQ(fits->textLength, 44000);
    EXPECT_EQ(fits->bufferSize, 45056);

    // 33000 bytes fit as they are but widen to 66000, over 65520; 33001 lines would be too many as
    // well.
    std::string big(33000, '\n');
    PromptRecorder prompts;
    auto e = load(write("big.txt", big));
    EXPECT_FALSE(e->isValid);
    EXPECT_FALSE(e->unixLineEnds);
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    EXPECT_EQ(e->textLength, 0);
}

// 40000 bytes are well within the size limit, but 40001 lines do not fit a signed sixteen-bit line
// number.
TEST_F(LoadTest, TooManyLinesForSixteenBitLineNumbers) {
    PromptRecorder prompts;
    auto e = load(write("crs.txt", std::string(40000, '\r')));
    EXPECT_FALSE(e->isValid);
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
    auto fine = load(write("crs2.txt", std::string(32766, '\r')));
    EXPECT_TRUE(fine->isValid);
    EXPECT_EQ(fine->extent.y, 32767);
}

// Whatever the reason, the outcome is one read-error prompt and an empty, invalid editor. A file
// without write permission is refused like a missing one, and so are a directory, a FIFO and a
// device.
TEST_F(LoadTest, UnreadableFilesGiveTheReadErrorWithTheFullName) {
    std::string readOnly = write("readonly.txt", "text");
    ::chmod(readOnly.c_str(), 0444);
    // The FIFO has no writer, and a plain blocking open for reading would wait for one, so the
    // load has to refuse it without waiting.
    std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "sub");
    struct Case {
        std::string name;
        std::string expanded;
    };
    const Case cases[] = {
        {(dir / "missing.txt").string(), (dir / "missing.txt").string()},
        {readOnly, readOnly},
        {(dir / "sub").string(), (dir / "sub").string()},
        {fifo, fifo},
        {(dir / "sub" / ".." / "missing").string(), (dir / "missing").string()},
        {"/dev/zero", "/dev/zero"},
    };
    for (const Case& c : cases) {
        PromptRecorder prompts;
        auto e = load(c.name);
        EXPECT_FALSE(e->isValid) << c.name;
        EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptReadError}) << c.name;
        EXPECT_EQ(prompts.names, std::vector<std::string>{c.expanded});
        EXPECT_EQ(e->fileName, c.expanded);
        EXPECT_EQ(e->textLength, 0);
        EXPECT_TRUE(checkInvariants(*e, false));
    }
}

// The directory sub does not exist, so the dot-dot must be taken out of the name by its text
// before the file is opened.
TEST_F(LoadTest, RelativeNamesKeepTheirCase) {
    std::string path = write("Notes.TXT", "hi");
    std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    auto e = load("./sub/../Notes.TXT");
    // Goes back at once, because the working directory belongs to the whole process and the
    // relative name matters only during the load.
    fs::current_path(cwd);
    EXPECT_TRUE(e->isValid);
    EXPECT_EQ(e->fileName, path);
}

// A file system whose reads deliver less than asked, then report the end.
class ShortReads : public editor::PosixFileSystem {
public:
    // Halves the first request and then reports the end of file. The flag is not reset, so one
    // object serves one load.
    ssize_t read(int fd, void* buf, std::size_t count) override {
        if (delivered) return 0;
        delivered = true;
        return editor::PosixFileSystem::read(fd, buf, count / 2);
    }
    int close(int fd) override {
        ++closes;
        return editor::PosixFileSystem::close(fd);
    }
    bool delivered = false;
    int closes = 0;
};

class FailingReads : public editor::PosixFileSystem {
public:
    ssize_t read(int, void*, std::size_t) override {
        errno = EIO;
        return -1;
    }
};

TEST_F(LoadTest, ShortReadsAndReadErrorsAreReadErrors) {
    std::string path = write("file.txt", crlfText(1000));
    ShortReads shortReads;
    FailingReads failing;
    for (editor::FileSystem* faulty : {static_cast<editor::FileSystem*>(&shortReads),
                                       static_cast<editor::FileSystem*>(&failing)}) {
        editor::FileSystem* previous = editor::setFileSystem(faulty);
        PromptRecorder prompts;
        auto e = load(path);
        // The former file system is back before anything is checked, so the faulty ones, which are
        // locals, do not stay installed after the test.
        editor::setFileSystem(previous);
        EXPECT_FALSE(e->isValid);
        EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptReadError});
        EXPECT_EQ(e->textLength, 0);
    }
    // The descriptor must be released, and only once, although the load failed.
    EXPECT_EQ(shortReads.closes, 1);
}

// The first block of 4096 fits in the 8192 bytes left, but 20000 bytes of text need 20480. The
// failure thus comes while loading and counts as lack of memory, not as a read error.
TEST_F(LoadTest, NoMemoryToHoldTheFile) {
    std::string path = write("file.txt", crlfText(20000));
    MemoryLimits limits;
    limits.budgetLeft(8192);
    PromptRecorder prompts;
    auto e = load(path);
    EXPECT_FALSE(e->isValid);
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptOutOfMemory});
}

// File names.

TEST(FileNames, FullPaths) {
    std::string cwd = fs::current_path().string();
    struct Case {
        std::string name, expected;
    };
    // Dots and double slashes are resolved without the paths having to exist, and dot-dot stops at
    // the root. The parent of / is / itself, so from there only x is added.
    const Case cases[] = {
        {"/a/b/c.txt", "/a/b/c.txt"},
        {"/a/./b//c", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/../..", "/"},
        {"/a/b/", "/a/b"},
        {"Mixed.Case", cwd + "/Mixed.Case"},
        {"../x", fs::path(cwd).parent_path().string() + (cwd == "/" ? "x" : "/x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::fullPath(c.name).value_or("<refused>"), c.expected) << c.name;
    EXPECT_FALSE(editor::fullPath(""));
    // The explicit length keeps the zero byte and the b; a bare literal would end at the zero.
    EXPECT_FALSE(editor::fullPath(std::string("a\0b", 3)));
    EXPECT_FALSE(editor::fullPath("/" + std::string(256, 'n')));
    EXPECT_TRUE(editor::fullPath("/" + std::string(255, 'n')));
    // 41 names of 101 bytes, slash included, make 4141, which is refused, while a cut at 4095
    // passes. Linux's PATH_MAX of 4096 counts the closing zero.
    std::string deep;
    while (deep.size() < 4100) deep += "/" + std::string(100, 'd');
    EXPECT_FALSE(editor::fullPath(deep));
    EXPECT_TRUE(editor::fullPath(deep.substr(0, 4095)));
}

// The last dot of the file name and what follows it give way to .BAK. A dot that starts the name
// is no extension, nor is one in a directory, so /d.x/name gets .BAK added.
TEST(FileNames, BackupNames) {
    struct Case {
        std::string_view path, backup;
    };
    constexpr Case cases[] = {
        {"/docs/README.TXT", "/docs/README.BAK"},
        {"/docs/README", "/docs/README.BAK"},
        {"/d/archive.tar.gz", "/d/archive.tar.BAK"},
        {"/d/.profile", "/d/.profile.BAK"},
        {"/d/.config.txt", "/d/.config.BAK"},
        {"/d.x/name", "/d.x/name.BAK"},
        {"/d/notes.", "/d/notes.BAK"},
        {"/d/old.BAK", "/d/old.BAK"},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::backupName(c.path), c.backup) << c.path;
}

// A name of 300 letters is over the 255 that fullPath allows. The editor then keeps the name as it
// was given.
TEST(FileNames, NameTooLongForTheSystemIsRefused) {
    PromptRecorder prompts;
    std::string name = "/tmp/" + std::string(300, 'q');
    DocumentEditor e(platform::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, name);
    EXPECT_FALSE(e.isValid);
    EXPECT_EQ(prompts.codes, std::vector<std::uint16_t>{editor::promptReadError});
    EXPECT_EQ(e.fileName, name);
}

}  // namespace
