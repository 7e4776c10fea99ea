/*
 * Checks how dirtree::Entries turns a current folder and a table of subfolder names into rows,
 * then how subfolders are read from a real folder and how folder names are compared. The row tests
 * use made-up paths: tableOf fills the name table by hand and expectRows compares text, role,
 * indent and path row by row. Only the subfolder test builds entries on disk, in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dirtree.h"
#include "support/fixture.h"

using dirtree::Role;

namespace {

// Keeps the order given and does not sort, so the expected rows list the subfolders in this same
// order.
sys::NameTable tableOf(const std::vector<std::string>& names) {
    sys::NameTable t;
    for (const auto& n : names) t.add(n);
    return t;
}

struct Row {
    std::string text;
    Role role;
    int indent;
    std::string path;
};

void expectRows(const dirtree::Entries& e, const std::vector<Row>& rows) {
    // A wrong count leaves this helper before the loop can index past the shorter side; the
    // calling test still goes on with its next check.
    ASSERT_EQ(e.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(e.text(i), rows[i].text) << i;
        EXPECT_EQ(e.role(i), rows[i].role) << i;
        EXPECT_EQ(e.indent(i), rows[i].indent) << i;
        EXPECT_EQ(e.pathOf(i), rows[i].path) << i;
    }
}

}  // namespace

TEST(FolderEntries, ADeepFolder) {
    const dirtree::Entries e("/a/b/c", tableOf({"x", "y"}));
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

TEST(FolderEntries, TheRootIsTheCurrentEntryAndSubfoldersAreTwoStepsIn) {
    const dirtree::Entries e("/", tableOf({"etc", "home"}));
    // The current folder has indent 0 here, yet its subfolders have 2, the same as those of a
    // folder one below the root.
    expectRows(e, {
                      {"/", Role::Current, 0, "/"},
                      {"etc", Role::Subfolder, 2, "/etc"},
                      {"home", Role::Subfolder, 2, "/home"},
                  });
    EXPECT_EQ(e.currentIndex(), 0u);
}

TEST(FolderEntries, OneBelowTheRoot) {
    const dirtree::Entries e("/home", tableOf({"ann"}));
    expectRows(e, {
                      {"/", Role::Path, 0, "/"},
                      {"home", Role::Current, 1, "/home"},
                      {"ann", Role::Subfolder, 2, "/home/ann"},
                  });
}

TEST(FolderEntries, NamesAreBytesAndMayHoldAnything) {
    const dirtree::Entries e("/m/\xFF dir", tableOf({"new\nline", "-x"}));
    EXPECT_EQ(e.pathOf(1), "/m");
    EXPECT_EQ(e.pathOf(2), "/m/\xFF dir");
    EXPECT_EQ(e.pathOf(3), "/m/\xFF dir/new\nline");
}

TEST(Subfolders, HiddenOnesAreLeftOutAndCaseTwinsBothListed) {
    fixture::TempDir d;
    for (const char* n : {"Docs", "docs", ".git", "b", "A"}) fixture::makeDir(d / n);
    fixture::writeFile(d / "file");
    // A link counts by what it leads to: the one to a folder is listed, the ones to a file and to
    // nothing are not.
    fixture::makeLink("b", d / "link-to-folder");
    fixture::makeLink("file", d / "link-to-file");
    fixture::makeLink("nowhere", d / "dangling");
    const sys::NameTable t = dirtree::readSubfolders(d.path());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < t.size(); ++i) names.emplace_back(t[i]);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "Docs", "docs", "link-to-folder"}));
}

TEST(SameFolder, FollowsTheVolumeCaseRule) {
    EXPECT_TRUE(dirtree::sameFolder("/a/B", "/a/B", true));
    EXPECT_FALSE(dirtree::sameFolder("/a/B", "/a/b", true));
    EXPECT_TRUE(dirtree::sameFolder("/a/B", "/a/b", false));
    // The shorter path is a beginning of the longer one, which must not be enough for a match.
    EXPECT_FALSE(dirtree::sameFolder("/a/B", "/a/bc", false));
}
