// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/folderentries.h"
#include "rules.h"

using core::PathStyle;
using core::Role;

namespace {

using Entries = core::FolderEntries<std::vector<std::string>>;

// One expected entry, checked against text(i), role(i), indent(i) and pathOf(i). The path is the
// full one the entry stands for: within "/a/b/c" the row with the text "b" has "/a/b".
struct Row {
    std::string text;
    Role role;
    int indent;
    std::string path;
};

// Compares by position, so the order of rows counts. The size check is an ASSERT because the loop
// would otherwise read past the end of a shorter list. It returns from this helper alone; the
// calling test goes on to its next check.
void expectRows(const Entries& e, const std::vector<Row>& rows) {
    ASSERT_EQ(e.size(), rows.size()) << e.current();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(e.text(i), rows[i].text) << e.current() << " " << i;
        EXPECT_EQ(e.role(i), rows[i].role) << e.current() << " " << i;
        EXPECT_EQ(e.indent(i), rows[i].indent) << e.current() << " " << i;
        EXPECT_EQ(e.pathOf(i), rows[i].path) << e.current() << " " << i;
    }
}

}  // namespace

// Each part of the path sits one step deeper than the one before. In the cases of these tests the
// subfolder indent is the number of separators in the current path plus one: "/a/b/c" has three,
// which gives 4.
TEST(FolderEntries, ADeepFolder) {
    const Entries e("/a/b/c", PathStyle::Posix, {"x", "y"});
    expectRows(e, {
                      {"/", Role::Path, 0, "/"},
                      {"a", Role::Path, 1, "/a"},
                      {"b", Role::Path, 2, "/a/b"},
                      {"c", Role::Current, 3, "/a/b/c"},
                      {"x", Role::Subfolder, 4, "/a/b/c/x"},
                      {"y", Role::Subfolder, 4, "/a/b/c/y"},
                  });
    EXPECT_EQ(e.currentIndex(), 3u);
}

// One separator gives the subfolders 1 + 1 = 2, and no entry has indent 1. The root's path already
// ends in its separator, so joining a name must not add another: "/etc", not "//etc".
TEST(FolderEntries, TheRootIsTheCurrentEntryAndSubfoldersAreTwoStepsIn) {
    const Entries e("/", PathStyle::Posix, {"etc", "home"});
    expectRows(e, {
                      {"/", Role::Current, 0, "/"},
                      {"etc", Role::Subfolder, 2, "/etc"},
                      {"home", Role::Subfolder, 2, "/home"},
                  });
    EXPECT_EQ(e.currentIndex(), 0u);
}

TEST(FolderEntries, OneBelowTheRoot) {
    const Entries e("/home", PathStyle::Posix, {"ann"});
    expectRows(e, {
                      {"/", Role::Path, 0, "/"},
                      {"home", Role::Current, 1, "/home"},
                      {"ann", Role::Subfolder, 2, "/home/ann"},
                  });
}

// The byte FF occurs in no valid UTF-8, and a Posix name may hold a newline. Both must come back
// from pathOf unchanged, since an escaped or repaired path would name another folder.
TEST(FolderEntries, NamesAreBytesAndMayHoldAnything) {
    const Entries e("/m/\xFF dir", PathStyle::Posix, {"new\nline", "-x"});
    EXPECT_EQ(e.pathOf(1), "/m");
    EXPECT_EQ(e.pathOf(2), "/m/\xFF dir");
    EXPECT_EQ(e.pathOf(3), "/m/\xFF dir/new\nline");
}

TEST(FolderEntries, WindowsPaths) {
    // The indent rule counts the two leading backslashes of a share as well: \\server\share has
    // three, so its subfolders are at 4; with a final backslash it has four, which gives 5;
    // \\server\share\A\B has five, which gives 6.
    const struct {
        const char* name;
        const char* current;
        std::vector<std::string> subfolders;
        std::vector<Row> rows;
        // Expected currentIndex(). It is 0 for the share roots too, although their entry 0 has
        // Role::Path, so the index alone does not tell that an entry has Role::Current.
        std::size_t highlighted;
    } cases[] = {
        {"drive root: the whole text is the current entry, subfolders two steps in",
         "C:\\",
         {"Docs", "Windows"},
         {{"C:\\", Role::Current, 0, "C:\\"},
          {"Docs", Role::Subfolder, 2, "C:\\Docs"},
          {"Windows", Role::Subfolder, 2, "C:\\Windows"}},
         0},
        {"deep folder: each position stands for the path cut before its next backslash",
         "C:\\A\\B\\C",
         {"x"},
         {{"C:\\", Role::Path, 0, "C:\\"},
          {"A", Role::Path, 1, "C:\\A"},
          {"B", Role::Path, 2, "C:\\A\\B"},
          {"C", Role::Current, 3, "C:\\A\\B\\C"},
          {"x", Role::Subfolder, 4, "C:\\A\\B\\C\\x"}},
         3},
        {"one below a drive root",
         "d:\\Docs",
         {},
         {{"d:\\", Role::Path, 0, "d:\\"}, {"Docs", Role::Current, 1, "d:\\Docs"}},
         1},
        {"share root: stands alone, no current entry",
         "\\\\server\\share\\",
         {"Public"},
         {{"\\\\server\\share\\", Role::Path, 0, "\\\\server\\share\\"},
          {"Public", Role::Subfolder, 5, "\\\\server\\share\\Public"}},
         0},
        {"share root reported without its last backslash",
         "\\\\server\\share",
         {"Public"},
         {{"\\\\server\\share\\", Role::Path, 0, "\\\\server\\share\\"},
          {"Public", Role::Subfolder, 4, "\\\\server\\share\\Public"}},
         0},
        {"a path under a share",
         "\\\\server\\share\\A\\B",
         {"z"},
         {{"\\\\server\\share\\", Role::Path, 0, "\\\\server\\share\\"},
          {"A", Role::Path, 1, "\\\\server\\share\\A"},
          {"B", Role::Current, 2, "\\\\server\\share\\A\\B"},
          {"z", Role::Subfolder, 6, "\\\\server\\share\\A\\B\\z"}},
         2},
        {"names with spaces, dots and non-ASCII letters",
         "C:\\Program Files\\Ünïcode.d",
         {"sub dir"},
         {{"C:\\", Role::Path, 0, "C:\\"},
          {"Program Files", Role::Path, 1, "C:\\Program Files"},
          {"Ünïcode.d", Role::Current, 2, "C:\\Program Files\\Ünïcode.d"},
          {"sub dir", Role::Subfolder, 3, "C:\\Program Files\\Ünïcode.d\\sub dir"}},
         2},
    };
    for (const auto& c : cases) {
        // Also labels failures raised inside expectRows, whose own line numbers are the same for
        // all cases.
        SCOPED_TRACE(c.name);
        const Entries e(c.current, PathStyle::Windows, c.subfolders);
        expectRows(e, c.rows);
        EXPECT_EQ(e.currentIndex(), c.highlighted);
    }
}

// The PathStyle argument decides what separates, not the characters found. Two slashes give the
// subfolder indent 3; splitting at the backslash as well would add an entry.
TEST(FolderEntries, APosixPathKeepsItsBackslashes) {
    const Entries e("/a\\b/c", PathStyle::Posix, {"d\\e"});
    expectRows(e, {
                      {"/", Role::Path, 0, "/"},
                      {"a\\b", Role::Path, 1, "/a\\b"},
                      {"c", Role::Current, 2, "/a\\b/c"},
                      {"d\\e", Role::Subfolder, 3, "/a\\b/c/d\\e"},
                  });
}

// The third argument tells whether case counts. The last check rules out a match on the beginning
// alone: "/a/B" without case begins "/a/bc" but is another folder.
TEST(SameFolder, FollowsTheVolumeCaseRule) {
    const core::TextRules& ascii = core::asciiRules();
    EXPECT_TRUE(core::sameFolder("/a/B", "/a/B", true, ascii));
    EXPECT_FALSE(core::sameFolder("/a/B", "/a/b", true, ascii));
    EXPECT_TRUE(core::sameFolder("/a/B", "/a/b", false, ascii));
    EXPECT_FALSE(core::sameFolder("/a/B", "/a/bc", false, ascii));
}

TEST(SameFolder, WindowsPaths) {
    // The flag decides, not the form of the path: C:\Docs and c:\docs are one folder with false
    // and two with true. If each bad byte were compared as U+FFFD, the FF and FE names would
    // merge.
    const struct {
        const char* a;
        const char* b;
        bool caseSensitive;
        bool same;
    } cases[] = {
        {"C:\\Docs", "c:\\docs", false, true},  // case-blind
        {"C:\\Docs", "C:\\DOCS", false, true},
        {"C:\\Docs", "C:\\Doc", false, false},
        {"C:\\Docs", "D:\\Docs", false, false},
        {"C:\\Ärger", "c:\\ärger", false, true},  // beyond ASCII too, by the locale's rules
        {"C:\\ПАПКА", "C:\\папка", false, true},
        {"\\\\Server\\Share\\A", "\\\\server\\share\\a", false, true},
        {"C:\\Docs", "c:\\docs", true, false},  // a case-sensitive volume
        {"C:\\Docs", "C:\\Docs", true, true},
        {"C:\\ПАПКА", "C:\\папка", true, false},
        {"/m/\xFF", "/m/\xFE", false, false},  // bytes that are not UTF-8 stay apart
        {"/m/\xFF", "/m/\xFF", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::sameFolder(c.a, c.b, c.caseSensitive, coretest::rules()), c.same)
            << c.a << " " << c.b << " " << c.caseSensitive;
}
