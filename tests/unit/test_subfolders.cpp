// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dirtree.h"
#include "support/fixture.h"

// Only real folders and links that lead to one are listed; a file, a link to a file and a dangling
// link are not.
TEST(Subfolders, HiddenOnesAreLeftOutAndCaseTwinsBothListed) {
    fixture::TempDir d;
    for (const char* n : {"Docs", "docs", ".git", "b", "A"}) fixture::makeDir(d / n);
    fixture::writeFile(d / "file");
    fixture::makeLink("b", d / "link-to-folder");
    fixture::makeLink("file", d / "link-to-file");
    fixture::makeLink("nowhere", d / "dangling");
    const sys::NameTable t = dirtree::readSubfolders(d.path());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < t.size(); ++i) names.emplace_back(t[i]);
    // The names are compared as read, unsorted, so their order is checked too: "b" comes before
    // "Docs" because case is ignored, and "Docs" precedes its twin "docs".
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "Docs", "docs", "link-to-folder"}));
}

TEST(SameFolder, ASCIILettersOnlyOnACaseInsensitiveVolume) {
    EXPECT_TRUE(dirtree::sameFolder("/a/B", "/a/B", true));
    EXPECT_FALSE(dirtree::sameFolder("/a/B", "/a/b", true));
    EXPECT_TRUE(dirtree::sameFolder("/a/B", "/a/b", false));
    EXPECT_FALSE(dirtree::sameFolder("/a/B", "/a/bc", false));
    // The bytes are Ä and ä: they differ only in case, but outside ASCII that still means two
    // folders.
    EXPECT_FALSE(dirtree::sameFolder("/a/\xC3\x84", "/a/\xC3\xA4", false));
}
