// Wildcards, textual paths, name limits and directory listings behind the file dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_list.h"

#include "../support/temp_dir.h"

using namespace platform;

namespace {

TEST(Wildcard, MatchesWithoutRegardToCaseAndWithoutTheLeadingDotRule) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.TXT", "notes.txt", true},
        {"*.TXT", "UPPER.TXT", true},
        {"*.TXT", "Mixed.TxT", true},
        {"*.TXT", "skip.dat", false},
        {"*.TXT", "txt", false},
        {"*.txt", ".hidden.txt", true},  // no leading-dot rule
        {"*", ".profile", true},
        {"*.*", "README", true},  // ".*" also takes names without a dot
        {"*.*", "a.b.c", true},
        {"*.*", ".bashrc", true},
        {"READ*.*", "readme", true},
        {"READ*.*", "notes", false},
        {"?.c", "A.C", true},
        {"?.c", "ab.c", false},
        {"[a-c]*.h", "B.H", true},
        {"[a-c]*.h", "d.h", false},
        {"*.t?t", "x.TXT", true},
        {"note", "NOTE", true},
        {"note", "notes", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    EXPECT_TRUE(hasWildcard("*.c"));
    EXPECT_TRUE(hasWildcard("a?"));
    EXPECT_TRUE(hasWildcard("[ab]"));
    EXPECT_FALSE(hasWildcard("plain.name"));
}

TEST(Paths, ResolveTextuallyAgainstTheBaseAndKeepCase) {
    struct Case {
        const char* name;
        const char* base;
        const char* full;
    };
    const Case cases[] = {
        {"Notes.TXT", "/home/Ann", "/home/Ann/Notes.TXT"},
        {"/etc/Passwd", "/home/ann", "/etc/Passwd"},
        {"../x", "/home/ann", "/home/x"},
        {"./a/./b/", "/d", "/d/a/b"},
        {"a//b///c", "/", "/a/b/c"},
        {"../../../..", "/one/two", "/"},
        {"..", "/", "/"},
        {"", "/srv/data", "/srv/data"},
        {"sub/../other/file", "/r", "/r/other/file"},
        {"/a/b/../../..", "/x", "/"},
        {"a..b/.c", "/d", "/d/a..b/.c"},  // only whole components are special
    };
    for (const Case& c : cases)
        EXPECT_EQ(absolutePath(c.name, c.base), c.full) << c.name << " in " << c.base;

    EXPECT_EQ(parentPath("/a/b/c"), "/a/b");
    EXPECT_EQ(parentPath("/a"), "/");
    EXPECT_EQ(parentPath("/"), "/");
    EXPECT_EQ(lastComponent("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(lastComponent("/"), "");
    // Relative paths, as link texts give them, stay relative to where they are taken.
    EXPECT_EQ(parentPath("file.txt"), ".");
    EXPECT_EQ(parentPath("../file.txt"), "..");
    EXPECT_EQ(parentPath("a/b"), "a");
    EXPECT_EQ(lastComponent("../file.txt"), "file.txt");
    EXPECT_EQ(lastComponent("a/"), "");
    EXPECT_EQ(lastComponent("plain"), "plain");
    EXPECT_EQ(joinPath("/", "x"), "/x");
    EXPECT_EQ(joinPath("/a", "x"), "/a/x");
}

TEST(Paths, NothingIsCutAndOverlongNamesAreTold) {
    const std::string component(255, 'n');
    const std::string longComponent(256, 'n');
    std::string deep;
    while (deep.size() + 1 + component.size() <= maxPathBytes) deep += "/" + component;
    EXPECT_FALSE(pathTooLong(deep));
    EXPECT_FALSE(pathTooLong("/" + component));
    EXPECT_TRUE(pathTooLong("/" + longComponent));
    EXPECT_TRUE(pathTooLong("/a/" + longComponent + "/b"));
    // Exactly at the limit, and one byte over it.
    std::string exact = deep;
    exact += "/" + std::string(maxPathBytes - exact.size() - 1, 'e');
    ASSERT_EQ(exact.size(), maxPathBytes);
    EXPECT_FALSE(pathTooLong(exact));
    EXPECT_TRUE(pathTooLong(exact + "e"));
    std::string over = deep;
    while (over.size() <= maxPathBytes) over += "/abc";
    EXPECT_TRUE(pathTooLong(over));
    // Resolution keeps every byte of a long name.
    EXPECT_EQ(absolutePath(longComponent, "/base"), "/base/" + longComponent);
}

class TempDir : public ::testing::Test {
protected:
    void file(const std::string& name, std::size_t bytes = 0) {
        std::ofstream(root + "/" + name) << std::string(bytes, 'x');
    }
    void dir(const std::string& name) { ASSERT_EQ(mkdir((root + "/" + name).c_str(), 0755), 0); }
    static std::vector<std::string> names(const std::vector<FileEntry>& list) {
        std::vector<std::string> out;
        for (const FileEntry& e : list) out.push_back(e.name + (e.directory ? "/" : ""));
        return out;
    }
    test_support::TempDir scratch;
    std::string root = scratch.string();
};

TEST_F(TempDir, ListsDirectoriesFirstThenMatchingFilesEachSortedWithoutCase) {
    file("notes.txt", 12);
    file("UPPER.TXT", 3);
    file("skip.dat");
    file("apple.Txt");
    file(".dot.txt");
    dir("Zeta");
    dir("alpha");
    dir(".cache");
    ASSERT_EQ(symlink("nowhere", (root + "/broken.txt").c_str()), 0);
    std::vector<FileEntry> list;
    ASSERT_TRUE(readFileList(root, "*.TXT", list));
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"../", ".cache/", "alpha/", "Zeta/", ".dot.txt",
                                        "apple.Txt", "broken.txt", "notes.txt", "UPPER.TXT"}));
    EXPECT_EQ(list[7].size, 12u);
    EXPECT_FALSE(list[7].directory);

    ASSERT_TRUE(readFileList(root, "*.dat", list));
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"../", ".cache/", "alpha/", "Zeta/", "skip.dat"}));
}

TEST_F(TempDir, TheRootHasNoParentEntryAndAnUnreadableDirectoryLeavesTheListAlone) {
    std::vector<FileEntry> list;
    ASSERT_TRUE(readFileList("/", "*", list));
    ASSERT_FALSE(list.empty());
    EXPECT_NE(list.front().name, "..");

    dir("gone");
    ASSERT_TRUE(readFileList(root, "*", list));
    const auto before = names(list);
    rmdir((root + "/gone").c_str());
    EXPECT_FALSE(readFileList(root + "/gone", "*", list));
    EXPECT_EQ(names(list), before);

    std::vector<std::string> subdirs{"kept"};
    EXPECT_FALSE(readSubdirectories(root + "/gone", subdirs));
    EXPECT_EQ(subdirs, std::vector<std::string>{"kept"});
}

TEST_F(TempDir, SubdirectoriesAloneForTheTree) {
    dir("b");
    dir("A");
    file("c");
    ASSERT_EQ(symlink(".", (root + "/self").c_str()), 0);  // a link to a directory counts as one
    std::vector<std::string> subdirs;
    ASSERT_TRUE(readSubdirectories(root, subdirs));
    EXPECT_EQ(subdirs, (std::vector<std::string>{"A", "b", "self"}));
    EXPECT_TRUE(isDirectory(root + "/A"));
    EXPECT_FALSE(isDirectory(root + "/c"));
}

TEST(FileTime, IsWrittenAsYearMonthDayHoursMinutes) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(formatFileTime(0), "1970-01-01 00:00");
    EXPECT_EQ(formatFileTime(1700000000), "2023-11-14 22:13");
}

TEST(CaseBlindOrder, IsTotal) {
    EXPECT_TRUE(lessIgnoringCase("apple", "Banana"));
    EXPECT_TRUE(lessIgnoringCase("B", "b"));  // ties broken by the bytes
    EXPECT_FALSE(lessIgnoringCase("b", "B"));
    EXPECT_FALSE(lessIgnoringCase("x", "x"));
    EXPECT_TRUE(lessIgnoringCase("ab", "ABC"));
}

}  // namespace
