// The components' decisions for Windows paths and texts.
#include <gtest/gtest.h>

#include "decisions.h"

namespace {

// Pins down pure decisions on paths and texts with fixed inputs, so nothing here reads a real
// folder or drive. Folder rows are built from a current path plus subfolder names and compared row
// by row; the other tests call free functions or feed keys to a search object. That object keeps
// state between calls, so its calls depend on their order and on the rising millisecond times
// passed in.
TEST(FolderEntries, PathsOfEachPosition) {
    struct Case {
        const char* current;
        std::vector<std::string> texts;  // path entries, then one subfolder "s"
        std::vector<win::Role> roles;
        std::vector<int> indents;
        std::vector<std::string> paths;
        // Checked apart from the roles, because a share root is highlighted at index 0 although
        // its role is Path, not Current.
        std::size_t highlighted;
    };
    using R = win::Role;
    const Case cases[] = {
        {"C:\\", {"C:\\", "s"}, {R::Current, R::Subfolder}, {0, 2}, {"C:\\", "C:\\s"}, 0},
        {"C:\\A\\B\\C",
         {"C:\\", "A", "B", "C", "s"},
         {R::Path, R::Path, R::Path, R::Current, R::Subfolder},
         {0, 1, 2, 3, 4},
         {"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\B\\C", "C:\\A\\B\\C\\s"},
         3},
        {"\\\\srv\\share\\",
         {"\\\\srv\\share\\", "s"},
         {R::Path, R::Subfolder},
         {0, 5},
         {"\\\\srv\\share\\", "\\\\srv\\share\\s"},
         0},
        {"\\\\srv\\share\\A\\B",
         {"\\\\srv\\share\\", "A", "B", "s"},
         {R::Path, R::Path, R::Current, R::Subfolder},
         {0, 1, 2, 6},
         {"\\\\srv\\share\\", "\\\\srv\\share\\A", "\\\\srv\\share\\A\\B",
          "\\\\srv\\share\\A\\B\\s"},
         2},
    };
    for (const Case& c : cases) {
        const win::FolderEntries e(c.current, {"s"});
        // Stops before the loop on a size mismatch, since i indexes the case's vectors too; all
        // four must be equally long.
        ASSERT_EQ(e.size(), c.texts.size()) << c.current;
        for (std::size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e.text(i), c.texts[i]) << c.current << " " << i;
            EXPECT_EQ(e.role(i), c.roles[i]) << c.current << " " << i;
            EXPECT_EQ(e.indent(i), c.indents[i]) << c.current << " " << i;
            EXPECT_EQ(e.pathOf(i), c.paths[i]) << c.current << " " << i;
        }
        EXPECT_EQ(e.currentIndex(), c.highlighted) << c.current;
    }
}

TEST(FolderEntries, SameFolderAndCaseTwins) {
    EXPECT_TRUE(win::sameFolder("C:\\Docs", "c:\\DOCS", false));
    EXPECT_FALSE(win::sameFolder("C:\\Docs", "c:\\DOCS", true));
    // The UTF-8 bytes are one Cyrillic letter in upper and lower case, so folding must reach
    // beyond ASCII.
    EXPECT_TRUE(win::sameFolder("C:\\\xd0\xaf", "C:\\\xd1\x8f", false));
    // The first spelling of each pair stays, in its original place.
    EXPECT_EQ(win::withoutCaseTwins({"a", "A", "b", "B", "c"}),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(win::drivePart("C:\\x"), "C:");
    EXPECT_EQ(win::drivePart("\\\\srv\\share\\x"), "\\\\srv\\share");
}

TEST(Texts, TitleAndErrorBox) {
    EXPECT_EQ(win::applicationTitle("C:\\bin\\LAUNCH.EXE"), "Launch");
    // The name is cut at its first dot, not at the extension.
    EXPECT_EQ(win::applicationTitle("C:\\bin\\my.tool.exe"), "my");
    EXPECT_EQ(win::applicationTitle("Z:\\\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x91\xd0\x90.exe"),
              "\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb1\xd0\xb0");
    EXPECT_EQ(win::errorBoxText("I/O error 21"), "I/O error 21.");
    EXPECT_EQ(win::errorBoxText("Done!"), "Done!");
    EXPECT_EQ(win::errorBoxText("End."), "End.");
    EXPECT_EQ(win::errorBoxText(""), "");
}

TEST(PrefixSearch, ListAndDropDownRules) {
    const std::vector<std::string> texts = {"alpha", "beta", "Bravo", "\xd0\xaf\xd1\x89"};
    win::PrefixSearch list;
    EXPECT_EQ(list.typeInList(U'b', 0, texts).select, 1u);
    // Within the time limit the letters add up: "br" passes over "beta" and finds "Bravo",
    // ignoring case.
    EXPECT_EQ(list.typeInList(U'r', 100, texts).select, 2u);
    EXPECT_FALSE(list.typeInList(U'x', 200, texts).select);        // no match: stays
    EXPECT_EQ(list.typeInList(U'\u044f', 900, texts).select, 3u);  // after 500 ms: afresh
    const win::SearchResult back = list.typeInList(win::kBackspace, 950, texts);
    EXPECT_EQ(back.select, 0u);  // empty prefix: the first entry
    EXPECT_FALSE(back.consumed);

    const std::vector<std::string> drives = {"a:", "c: [system]", "d: []"};
    win::PrefixSearch drop;
    const win::SearchResult d = drop.typeInDropDown(U'D', 0, drives);
    EXPECT_EQ(d.select, 2u);
    EXPECT_TRUE(d.consumed);
    EXPECT_FALSE(drop.typeInDropDown(U'q', 10, drives).consumed);  // goes on to the system
    // Unlike in the list, backspace is consumed here.
    EXPECT_TRUE(drop.typeInDropDown(win::kBackspace, 20, drives).consumed);
    // Were the earlier D still held, "dc" would match no drive.
    EXPECT_EQ(drop.typeInDropDown(U'c', 30, drives).select, 1u);
}

}  // namespace
