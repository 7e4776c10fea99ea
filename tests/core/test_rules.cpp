// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/drives.h"
#include "core/filerules.h"
#include "core/paths.h"
#include "core/prefixsearch.h"
#include "core/scaling.h"
#include "rules.h"

using core::PathStyle;

// A folder that already ends in its separator, as "/", "C:\" and "\\server\share\" do, gets none
// added; the other folders get exactly one. In the Posix style a backslash is an ordinary
// character of a name, so "back\slash" must come through unchanged.
TEST(JoinPath, OneSeparatorAndNoneDoubledAtARoot) {
    const struct {
        PathStyle style;
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {PathStyle::Posix, "/", "x", "/x"},
        {PathStyle::Posix, "/home/ann", "a b.txt", "/home/ann/a b.txt"},
        {PathStyle::Posix, "/m", "back\\slash", "/m/back\\slash"},
        {PathStyle::Windows, "C:\\", "boot.ini", "C:\\boot.ini"},
        {PathStyle::Windows, "C:\\Docs", "report.doc", "C:\\Docs\\report.doc"},
        {PathStyle::Windows, "\\\\server\\share\\", "a.txt", "\\\\server\\share\\a.txt"},
        {PathStyle::Windows, "\\\\server\\share\\Docs", "a.txt", "\\\\server\\share\\Docs\\a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::joinPath(c.folder, c.name, c.style), c.joined);
}

// Without a selection the result is empty rather than the folder itself, also when the folder is a
// root, so a caller can tell "nothing chosen" from a path.
TEST(SelectedFilePath, EmptyWithoutASelection) {
    EXPECT_EQ(core::selectedFilePath("C:\\", std::nullopt, PathStyle::Windows), "");
    EXPECT_EQ(core::selectedFilePath("C:\\", "boot.ini", PathStyle::Windows), "C:\\boot.ini");
    // These bytes are not valid UTF-8. POSIX names are plain bytes, so they must be joined
    // unchanged; a replaced byte would name a different file.
    EXPECT_EQ(core::selectedFilePath("/tmp", "\xFF\xFE.bin", PathStyle::Posix),
              "/tmp/\xFF\xFE.bin");
    EXPECT_EQ(core::selectedFilePath("/", std::nullopt, PathStyle::Posix), "");
}

// For Windows paths the root is the drive part plus one backslash, whether or not the path has one
// there: "\\server\share" still gives "\\server\share\". A share counts as a drive together with
// its server, and a server alone is accepted too. The case of a drive letter is kept. Posix paths
// have no drive part, share the root "/", and two leading slashes do not make them network paths.
TEST(DrivePart, DriveLettersSharesAndPosix) {
    const struct {
        PathStyle style;
        const char* path;
        const char* drive;
        const char* root;
        bool network;
    } cases[] = {
        {PathStyle::Windows, "C:\\Docs\\x", "C:", "C:\\", false},
        {PathStyle::Windows, "c:\\", "c:", "c:\\", false},
        {PathStyle::Windows, "\\\\server\\share\\Docs", "\\\\server\\share", "\\\\server\\share\\",
         true},
        {PathStyle::Windows, "\\\\server\\share", "\\\\server\\share", "\\\\server\\share\\", true},
        {PathStyle::Windows, "\\\\server", "\\\\server", "\\\\server\\", true},
        {PathStyle::Posix, "/media/usb", "", "/", false},
        {PathStyle::Posix, "//x", "", "/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::drivePart(c.path, c.style), c.drive) << c.path;
        EXPECT_EQ(core::rootOf(c.path, c.style), c.root) << c.path;
        EXPECT_EQ(core::isNetworkPath(c.path, c.style), c.network) << c.path;
    }
}

TEST(Scaling, EdgesAreScaledAndSizesTakenFromThem) {
    // 600 * 16 / 13 is 738.46, which gives 738. With equal factors, as in the next check, the
    // value must come back unchanged.
    EXPECT_EQ(core::scaleValue(600, 16, 13), 738);
    EXPECT_EQ(core::scaleValue(500, 13, 13), 500);
    // 8 + 193 = 201 scales to 247 and 8 to 10: width 237, not 193 scaled (238).
    EXPECT_EQ(core::scaleRect({8, 8, 193, 19}, 16, 13), (core::Rect{10, 10, 237, 23}));
    // In the rectangle above, the height follows the same way as the width: the bottom edge 8 + 19
    // = 27 scales to 33, less the top at 10 leaves 23. Here equal factors must leave all four
    // numbers alone, with no rounding drift.
    EXPECT_EQ(core::scaleRect({144, 216, 153, 41}, 13, 13), (core::Rect{144, 216, 153, 41}));
    EXPECT_TRUE(core::needsScaling(16, 13));
    EXPECT_FALSE(core::needsScaling(13, 13));
    // The size grows with dpi / 96: 11 * 120 / 96 = 13.75, which rounds to 14, while 96 dpi leaves
    // 11 as it is.
    EXPECT_EQ(core::fontPixelsFor(11, 120.0), 14);  // -11 becomes -14 at 120
    EXPECT_EQ(core::fontPixelsFor(11, 96.0), 11);
    EXPECT_EQ(core::fontPixelsFor(11, 144.0), 17);  // 16.5 rounds up
}

// The kind decides how the name is shown: removable drives show none, even when one is given
// ("KEY" is dropped), remote ones show it bare, and the rest put it in brackets, which stay as
// "[]" when it is empty. Lower-casing covers both drive and name and needs the case rules passed
// in, since it must also turn "ДИСК" into "диск".
TEST(DriveEntryText, ByDriveKind) {
    using core::DriveKind;
    const struct {
        PathStyle style;
        DriveKind kind;
        const char* drive;
        const char* name;
        bool lowerCase;
        const char* text;
    } cases[] = {
        {PathStyle::Windows, DriveKind::Removable, "A", "", true, "a:"},
        {PathStyle::Windows, DriveKind::Fixed, "C", "SYSTEM", true, "c: [system]"},
        {PathStyle::Windows, DriveKind::Fixed, "D", "", true, "d: []"},
        {PathStyle::Windows, DriveKind::Remote, "X", "\\\\Server\\Share", true,
         "x: \\\\server\\share"},
        {PathStyle::Windows, DriveKind::CDRom, "E", "DISC", true, "e: [disc]"},
        {PathStyle::Windows, DriveKind::RamDisk, "R", "Ram", true, "r: [ram]"},
        {PathStyle::Windows, DriveKind::Fixed, "C", "ДИСК", true, "c: [диск]"},
        {PathStyle::Posix, DriveKind::Removable, "/media/USB", "KEY", false, "/media/USB"},
        {PathStyle::Posix, DriveKind::Fixed, "/", "root", false, "/: [root]"},
        {PathStyle::Posix, DriveKind::Remote, "/mnt/nfs", "host:/export", false,
         "/mnt/nfs: host:/export"},
        {PathStyle::Posix, DriveKind::Fixed, "/media/OLD", "LABEL", true, "/media/old: [label]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            core::driveEntryText(c.style, c.kind, c.drive, c.name, c.lowerCase, coretest::rules()),
            c.text)
            << c.drive;
}

// The last path component comes first and the label second, but only if the label is neither empty
// nor the same as that component. The root has no last component, so "/" stands in for it.
TEST(DriveSearchNames, LastComponentOrLabelAndTheRootAsSlash) {
    using Names = std::vector<std::string>;
    const struct {
        const char* mountPoint;
        const char* label;
        Names names;
    } cases[] = {
        {"/", "", {"/"}},
        {"/", "root", {"/", "root"}},
        {"/media/USB", "", {"USB"}},
        {"/media/user/Photos", "CAMERA", {"Photos", "CAMERA"}},
        {"/mnt/data/", "data", {"data"}},  // a trailing slash; the label adds nothing
        {"/mnt/my disk", "Мой диск", {"my disk", "Мой диск"}},
        {"/srv/\xff", "", {"\xff"}},  // bytes as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::posixDriveSearchNames(c.mountPoint, c.label), c.names) << c.mountPoint;
}

// Typing in a drive selector whose entries all begin with "/": each volume is reached by its own
// name, without regard to case, and never through another one that shares the start of a path.
TEST(DriveSearchNames, TypingReachesTheVolumeNamed) {
    // The position in this list is the number expected in "selects" below: 0 for the root, 1 for
    // "broken", 2 for "ram" and 3 for "usb".
    const std::vector<std::vector<std::string>> drives = {
        core::posixDriveSearchNames("/", "root"),
        core::posixDriveSearchNames("/mnt/broken", ""),
        core::posixDriveSearchNames("/tmp/test/mnt/ram", "SCRATCH"),
        core::posixDriveSearchNames("/tmp/usb", "Stick"),
    };
    // A volume may bring several names, yet a match must report the volume: "SCRATCH" is the fifth
    // name in all but selects 2.
    const auto entries = core::driveSearchEntries(drives);
    constexpr std::optional<std::size_t> none;
    const struct {
        const char* typed;
        // For "RAM", "r" first finds "root" of volume 0, then "ra" fits only "ram" of volume 2.
        // For "st", "s" finds "SCRATCH" and "st" moves on to "Stick".
        std::vector<std::optional<std::size_t>> selects;  // per character typed
    } cases[] = {
        {"/", {0}},         {"/t", {0, none}},  // a path typed on goes nowhere past the root
        {"t", {none}},                          // "/tmp/..." answers to nothing but its own names
        {"RAM", {0, 2, 2}}, {"scr", {2, 2, 2}}, {"USB", {3, 3, 3}}, {"st", {2, 3}}, {"b", {1}},
    };
    for (const auto& c : cases) {
        // The search remembers what was typed, so each row needs a fresh one; otherwise the
        // characters of one row could run into the next.
        core::PrefixSearch search(coretest::rules());
        std::vector<std::optional<std::size_t>> selects;
        // Characters 40 ms apart must add up to one prefix. If each began a new search, the "t" of
        // "st" would find nothing instead of volume 3.
        std::int64_t ms = 0;
        for (const char* p = c.typed; *p; ++p, ms += 40)
            selects.push_back(
                search.typeInDropDown(static_cast<unsigned char>(*p), ms, entries).select);
        EXPECT_EQ(selects, c.selects) << c.typed;
    }
}

// Each flag is set alone, with the others left at their defaults, so every one of them must be
// enough by itself to keep an entry out of the list.
TEST(FileRules, OnlyOrdinaryFilesAreListed) {
    EXPECT_TRUE(core::listedAsFile({}));
    EXPECT_FALSE(core::listedAsFile({.folder = true}));
    EXPECT_FALSE(core::listedAsFile({.hidden = true}));
    EXPECT_FALSE(core::listedAsFile({.system = true}));
    EXPECT_FALSE(core::listedAsFile({.volumeLabel = true}));
}

// A mask is a list split at ";", where spaces after the separator do not count and one fitting
// pattern is enough. A pattern must cover the whole name without regard to ASCII case, so "*.doc"
// refuses "report.docx". "?" takes exactly one character, the ending ".*" also fits a name without
// a dot ("report" for "rep*.*"), and an empty mask lists nothing.
TEST(FileRules, MaskPatterns) {
    const struct {
        const char* name;
        const char* mask;
        bool listed;
    } cases[] = {
        {"report.doc", "*.*", true},
        {"README", "*.*", true},  // "*.*" also matches a name without a dot
        {"a.b.c", "*.*", true},
        {"report.doc", "*.doc", true},
        {"Report.DOC", "*.doc", true},
        {"report.DOC", "*.doc", true},
        {"report.docx", "*.doc", false},
        {"report", "rep*.*", true},
        {"a.txt", "*.doc; *.txt", true},
        {"x.txt", "*.doc;*.txt", true},
        {"x.png", "*.doc; *.txt", false},
        {"ab", "a?", true},
        {"abc", "a?", false},
        {"abc", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::matchesMask(c.name, c.mask), c.listed) << c.name << " " << c.mask;
}
