// SPDX-License-Identifier: MIT
// Folders as the program reads them: through the system layer's file system (what the browsing
// engine asks), and the engine itself, on real folders; and the order the names are put in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ucol.h>

#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "collation.h"
#include "core/browsing.h"
#include "errors.h"
#include "folders.h"
#include "support/fixture.h"
#include "systemfs.h"

using fixture::TempDir;

namespace {

std::vector<std::string> namesOf(const sys::NameTable& t) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < t.size(); ++i) v.emplace_back(t[i]);
    return v;
}

// The names in list order: the whole table sorted at once.
std::vector<std::string> sorted(const std::vector<std::string>& names) {
    sys::NameTable t;
    const auto order = sys::sortWhileFilling(t);
    for (const auto& n : names) t.add(n);
    order->more();
    order->finish();
    return namesOf(t);
}

// Reading a folder enters it: the process's folder is put back after each test.
class Listing : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_EQ(chdir(start_.c_str()), 0); }

    // What the engine gets when it reads a folder through the system layer.
    static core::FolderRead read(const std::string& folder, bool files, bool folders,
                                 std::string_view mask = "*.*") {
        core::ReadRequest request;
        request.files = files;
        request.folders = folders;
        request.mask = mask;
        return sys::fileSystem().enter(folder, request);
    }

    std::string start_ = sys::currentFolder();
};

// A folder with an entry of every kind: files, hidden ones, folders and case twins, a FIFO, a
// socket, links to each and links that lead nowhere.
void makeEveryKind(const TempDir& d) {
    fixture::writeFile(d / "plain.txt");
    fixture::writeFile(d / "noextension");
    fixture::writeFile(d / "read-only");
    chmod((d / "read-only").c_str(), 0444);
    fixture::writeFile(d / ".hidden");
    for (const char* n : {"Docs", "docs", ".git", "b", "A"}) fixture::makeDir(d / n);
    fixture::makeFifo(d / "fifo");
    fixture::makeSocket(d / "socket");
    fixture::makeLink("plain.txt", d / "link-to-file");
    fixture::makeLink("b", d / "link-to-folder");
    fixture::makeLink(".git", d / ".hidden-link");
    fixture::makeLink("nowhere", d / "dangling");
    fixture::makeLink("loop-b", d / "loop-a");
    fixture::makeLink("loop-a", d / "loop-b");
    fixture::makeLink("/dev/null", d / "link-to-device");
}

}  // namespace

TEST_F(Listing, FilesAreTheOrdinaryOnes) {
    TempDir d;
    makeEveryKind(d);
    // The FIFO is never opened: listing would block forever if it were.
    EXPECT_EQ(namesOf(read(d.path(), true, false).files),
              (std::vector<std::string>{"link-to-file", "noextension", "plain.txt", "read-only"}));
}

TEST_F(Listing, SubfoldersLeaveHiddenOnesOutAndListCaseTwinsBoth) {
    TempDir d;
    makeEveryKind(d);
    const std::vector<std::string> expected = {"A", "b", "Docs", "docs", "link-to-folder"};
    EXPECT_EQ(namesOf(read(d.path(), false, true).folders), expected);

    // The engine's folder list keeps both twins too: this volume tells names apart by case.
    ASSERT_EQ(chdir(start_.c_str()), 0);
    core::FolderList list(sys::fileSystem());
    list.SetDirectory(d.path());
    std::vector<std::string> subfolders;
    for (std::size_t i = 0; i < list.Items().size(); ++i)
        if (list.Items().role(i) == core::Role::Subfolder)
            subfolders.emplace_back(list.Items().text(i));
    EXPECT_EQ(subfolders, expected);
}

TEST_F(Listing, NamesAreKeptAsTheirBytes) {
    TempDir d;
    const std::vector<std::string> names = {
        "\xFF\xFE.bin",  // not UTF-8
        "caf\xE9.txt",   // Latin-1
        "with space.doc",
        "new\nline",
        "-h",
        "$(touch x)",
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",  // привет
    };
    for (const auto& n : names) fixture::writeFile(d / n);
    fixture::makeDir(d / "\xFF\xFE folder");
    const core::FolderRead listed = read(d.path(), true, true);
    EXPECT_EQ(namesOf(listed.files), sorted(names));
    EXPECT_EQ(namesOf(listed.folders), (std::vector<std::string>{"\xFF\xFE folder"}));
    // The engine's selected file path carries the exact bytes.
    ASSERT_EQ(chdir(start_.c_str()), 0);
    core::FileList list(sys::fileSystem());
    list.SetDirectory(d.path());
    const std::vector<std::string> shown = namesOf(list.Items());
    const auto at = std::find(shown.begin(), shown.end(), "\xFF\xFE.bin");
    ASSERT_NE(at, shown.end());
    list.SetItemIndex(static_cast<int>(at - shown.begin()));
    EXPECT_EQ(list.FileName(), d.path() + "/\xFF\xFE.bin");
}

// The mask's own rules are the core's (tests/core); here, that the listing applies it.
TEST_F(Listing, ListsWhatTheMaskMatches) {
    TempDir d;
    fixture::writeFile(d / "a.doc");
    fixture::writeFile(d / "b.txt");
    fixture::writeFile(d / "c.png");
    fixture::makeDir(d / "folder.txt");
    const core::FolderRead listed = read(d.path(), true, true, "*.txt;*.doc");
    EXPECT_EQ(namesOf(listed.files), (std::vector<std::string>{"a.doc", "b.txt"}));
    EXPECT_EQ(namesOf(listed.folders), (std::vector<std::string>{"folder.txt"}));  // no mask
}

// The file system shows the busy pointer from here.
TEST(FileListing, CallsOnManyOnceAtTheHundredAndFirstName) {
    TempDir d;
    for (int i = 0; i < 100; ++i) fixture::writeFile(d / ("f" + std::to_string(i)));
    for (int i = 0; i < 150; ++i) fixture::makeDir(d / ("d" + std::to_string(i)));  // not counted
    int calls = 0;
    sys::ReadRequest request;
    request.enter = false;
    request.onMany = [&] { ++calls; };
    sys::readFolder(d.path(), request);
    EXPECT_EQ(calls, 0);
    fixture::writeFile(d / "one-more");
    fixture::writeFile(d / "and-another");
    sys::readFolder(d.path(), request);
    EXPECT_EQ(calls, 1);
}

TEST(Collation, CaselessWithAFixedTieBreak) {
    // Case-only twins always come in the same order, whatever order they were read in.
    const auto a = sorted({"b", "A", "a", "B", "c"});
    const auto b = sorted({"c", "B", "a", "A", "b"});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, (std::vector<std::string>{"A", "a", "B", "b", "c"}));
    EXPECT_EQ(sorted({"Zeta", "alpha", "Beta"}),
              (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
}

TEST(Collation, FollowsTheUserLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Collation puts "Äpfel" beside "Apfel", not after "Zebra" as byte order would.
    const auto de = sorted({"Zebra", "\xC3\x84pfel", "apfel", "Birne"});
    QLocale::setDefault(saved);
    EXPECT_EQ(de, (std::vector<std::string>{"apfel", "\xC3\x84pfel", "Birne", "Zebra"}));
}

// The locale's collation asked directly, one comparison at a time: the order the sort must
// give, however it gets there.
std::vector<std::string> referenceOrder(std::vector<std::string> names, const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* coll = ucol_open(locale, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    ucol_setStrength(coll, UCOL_SECONDARY);
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        UErrorCode s = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(coll, a.c_str(), -1, b.c_str(), -1, &s);
        return r != UCOL_EQUAL ? r == UCOL_LESS : a < b;
    });
    ucol_close(coll);
    return names;
}

// Names that sort keys and runs can get wrong: long shared beginnings (which the first bytes
// of a key cannot tell apart), case and accent twins, Cyrillic and Latin letters that look
// alike, punctuation, digits, bytes that are no UTF-8, names that are prefixes of others.
std::vector<std::string> trickyNames(std::size_t n) {
    static const char* parts[] = {"IMG_2023_0517_",
                                  "img_2023_0517_",
                                  "Отчёт за квартал ",
                                  "отчёт за квартал ",
                                  "Отчет",
                                  "e\xCC\x81t\xC3\xA9",
                                  "\xC3\xA9t\xC3\xA9",
                                  "ETE",
                                  "Ёлка",
                                  "ёлка",
                                  "Елка",
                                  "a",
                                  "A",
                                  "\xD0\xB0",  // Cyrillic а beside Latin a
                                  "-",
                                  "_",
                                  " ",
                                  "1",
                                  "10",
                                  "9",
                                  "\xFF\xFE",
                                  "\xC3",
                                  "z",
                                  "Zeta",
                                  "\xE2\x80\x8B",
                                  "ß",
                                  "ss",
                                  "Æ",
                                  "ae",
                                  "ch",
                                  "č"};
    constexpr std::size_t kParts = sizeof parts / sizeof parts[0];
    std::vector<std::string> names;
    std::uint32_t h = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        std::string name;
        const std::size_t pieces = 1 + (h >> 28) % 4;
        for (std::size_t k = 0; k < pieces; ++k) {
            h = h * 1664525u + 1013904223u;
            name += parts[(h >> 8) % kParts];
        }
        if (i % 3 == 0)
            name += std::to_string(h % 1000);
        names.push_back(name);
    }
    return names;
}

TEST(Collation, RunsSortedOnManyThreadsGiveTheOrderOfTheCollatorAlone) {
    // Under Russian and under German, for a table small enough to be sorted at once (with the
    // shorter keys of a few names) and for ones cut into many runs, on one thread and on four.
    const QLocale saved;
    struct Case {
        QLocale locale;
        const char* icu;
    };
    for (const Case& c : {Case{QLocale(QLocale::Russian, QLocale::Russia), "ru_RU"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "de_DE"}}) {
        QLocale::setDefault(c.locale);
        for (const std::size_t n : {std::size_t{500}, std::size_t{2000}, std::size_t{70000}}) {
            const std::vector<std::string> names = trickyNames(n);
            const std::vector<std::string> expected = referenceOrder(names, c.icu);
            for (const unsigned threads : {1u, 4u}) {
                sys::NameTable table;
                const auto order = sys::sortWhileFilling(table, threads);
                for (const std::string& name : names) {
                    table.add(name);
                    order->more();
                }
                order->finish();
                EXPECT_EQ(namesOf(table), expected)
                    << c.icu << ", " << n << " names on " << threads << " threads";
            }
            EXPECT_EQ(sorted(names), expected) << c.icu << ", " << n << " names at once";
        }
    }
    QLocale::setDefault(saved);
}

TEST(Collation, TheCLocaleSortsWithoutRegardToCaseToo) {
    // Case twins, Cyrillic and Latin, side by side under LANG=C as under any locale; the root
    // collation's order, and byte order between twins.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const auto c = sorted({"яблоко", "Бета1", "арбуз", "Арбуз2", "Яблоко", "бета1", "Zeta", "alpha",
                           "Alpha", "zeta", "АРБУЗ"});
    QLocale::setDefault(saved);
    EXPECT_EQ(c, (std::vector<std::string>{"Alpha", "alpha", "Zeta", "zeta", "АРБУЗ", "арбуз",
                                           "Арбуз2", "Бета1", "бета1", "Яблоко", "яблоко"}));
}

TEST_F(Listing, EnteringAFolderFollowsItAndReadsItBack) {
    TempDir d;
    fixture::makeDir(d / "sub");
    fixture::makeLink("sub", d / "via-link");
    const core::FolderRead entered = read(d / "via-link", false, false);
    EXPECT_EQ(entered.folder, d / "sub");  // as the system reports it
    EXPECT_EQ(sys::currentFolder(), d / "sub");

    // The engine's file list shows the folder so, and does not enter the folder on show again
    // (its volume may no longer answer): moved away behind its back, the process stays there.
    ASSERT_EQ(chdir(start_.c_str()), 0);
    core::FileList list(sys::fileSystem());
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.SetDirectory(d / "via-link");
    EXPECT_EQ(list.Directory(), d / "sub");
    EXPECT_EQ(sys::currentFolder(), d / "sub");
    ASSERT_EQ(chdir(d.path().c_str()), 0);
    list.SetDirectory(d / "sub");
    EXPECT_EQ(sys::currentFolder(), d.path());
    EXPECT_EQ(changes, 1);
}

TEST_F(Listing, AFolderThatCannotBeEnteredRaisesAndLeavesTheProcessWhereItWas) {
    TempDir d;
    fixture::makeDir(d / "here");
    fixture::writeFile(d / "file");
    const std::string here = d / "here";
    ASSERT_EQ(chdir(here.c_str()), 0);
    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {d / "gone", "File not found"},
        {d / "file", "Invalid filename"},
        {d.path() + "/" + std::string(300, 'n'), "Invalid filename"},
        {std::string("/") + std::string(5000, 'x'), "Invalid filename"},
    };
    for (const auto& c : cases) {
        try {
            read(c.path, true, true);
            ADD_FAILURE() << "no error for " << c.path.substr(0, 60);
        } catch (const sys::EInOutError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(sys::currentFolder(), here);
    }
}

// A read sent ahead is the answer to the same read asked for later, which then enters the folder;
// any other read is answered for itself. Taken in early (read and sorted before it is asked
// for), it answers the same mask only. The names added once the read ahead has read the folder
// tell the two apart: that it has is seen in its taking, or in the folder's access time, set
// back first (the cases taken in come first: they need no access times).
TEST_F(Listing, AReadSentAheadAnswersTheSameReadOnly) {
    const struct {
        const char* what;
        bool taken, files, folders, sameFolder;
        std::string_view mask;
        bool fromAhead;
    } cases[] = {
        {"taken in: the same read", true, true, true, true, "*.*", true},
        {"taken in: the same read, another mask", true, true, true, true, "*.txt", false},
        {"taken in: the same folder without its subfolders", true, true, false, true, "*.*", false},
        {"taken in: another folder", true, true, true, false, "*.*", false},
        {"the same read", false, true, true, true, "*.*", true},
        {"the same read, another mask", false, true, true, true, "*.txt", true},
        {"the same folder without its subfolders", false, true, false, true, "*.*", false},
        {"another folder", false, true, true, false, "*.*", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        fixture::makeDir(d / "ahead");
        fixture::makeDir(d / "other");
        fixture::writeFile(d / "ahead/early.txt");
        fixture::writeFile(d / "ahead/early.doc");
        fixture::makeDir(d / "ahead/early-folder");
        fixture::writeFile(d / "other/other.txt");
        const std::string ahead = d / "ahead";
        const timespec longAgo[2] = {{1, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(utimensat(AT_FDCWD, ahead.c_str(), longAgo, 0), 0);
        sys::readAhead(ahead, sys::ReadRequest{});
        if (c.taken) {
            sys::takeReadAhead();
        } else {
            const auto hasRead = [&] {
                struct stat st {};
                return stat(ahead.c_str(), &st) == 0 && st.st_atim.tv_sec != 1;
            };
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!hasRead() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!hasRead())
                GTEST_SKIP() << "the volume of " << ahead << " keeps no access times";
        }
        EXPECT_EQ(sys::currentFolder(), start_);  // not entered ahead
        fixture::writeFile(d / "ahead/late.txt");
        fixture::writeFile(d / "other/late.txt");

        const std::string folder = c.sameFolder ? ahead : d / "other";
        const core::FolderRead got = read(folder, c.files, c.folders, c.mask);
        const bool txt = c.mask == "*.txt";
        const std::vector<std::string> files =
            !c.sameFolder ? std::vector<std::string>{"late.txt", "other.txt"}
            : c.fromAhead ? (txt ? std::vector<std::string>{"early.txt"}
                                 : std::vector<std::string>{"early.doc", "early.txt"})
            : txt         ? std::vector<std::string>{"early.txt", "late.txt"}
                          : std::vector<std::string>{"early.doc", "early.txt", "late.txt"};
        EXPECT_EQ(namesOf(got.files), files);
        EXPECT_EQ(got.folder, folder);
        EXPECT_EQ(sys::currentFolder(), folder);
        // Taken or dropped, it is gone: the next read is read afresh.
        EXPECT_EQ(namesOf(read(ahead, true, true).files),
                  (std::vector<std::string>{"early.doc", "early.txt", "late.txt"}));
        ASSERT_EQ(chdir(start_.c_str()), 0);  // out of the folder before it goes
    }
}

// An answer sent ahead that is too long to wait in the socket keeps its worker busy until it has
// been taken: a read of another folder still gets its own answer.
TEST_F(Listing, ALongAnswerSentAheadDoesNotHoldUpAnotherRead) {
    TempDir d;
    fixture::makeDir(d / "many");
    fixture::makeDir(d / "other");
    fixture::writeFile(d / "other/only");
    const std::string many = d / "many";
    for (int i = 0; i < 60000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "a-name-long-enough-to-fill-the-socket-soon-%06d", i);
        fixture::makeDir(many + "/" + name);
    }
    sys::readAhead(many, sys::ReadRequest{});
    const core::FolderRead other = read(d / "other", true, true);
    EXPECT_EQ(namesOf(other.files), (std::vector<std::string>{"only"}));
    EXPECT_EQ(sys::currentFolder(), d / "other");
    EXPECT_EQ(read(many, false, true).folders.size(), 60000u);
}

TEST_F(Listing, PermissionsAreCheckedForReal) {
    TempDir d;
    fixture::makeDir(d / "closed");    // no permissions at all
    fixture::makeDir(d / "passable");  // may be entered, not read
    fixture::writeFile(d / "passable/inside");
    fixture::makeDir(d / "passable/sub");
    chmod((d / "closed").c_str(), 0);
    chmod((d / "passable").c_str(), 0111);
    const std::string closed = d / "closed", passable = d / "passable";
    const int status = fixture::runAsNobody([&] {
        if (chdir(d.path().c_str()) != 0)  // the list's folder is the process's folder
            return 7;
        try {
            read(closed, true, true);
            return 1;  // entered a folder without permission
        } catch (const sys::EInOutError& e) {
            if (std::string(e.what()) != "File access denied")
                return 2;
        }
        if (sys::currentFolder() != d.path())  // the list's folder, entered before the failure
            return 3;
        // Entered, but the listing is refused: empty lists, no error.
        try {
            const core::FolderRead r = read(passable, true, true);
            if (!r.files.empty() || !r.folders.empty())
                return 4;
            if (sys::currentFolder() != passable)
                return 5;
        } catch (...) {
            return 6;
        }
        return 0;
    });
    EXPECT_EQ(status, 0) << "1: entered; 2: wrong error; 3: left the list's folder; 4-6: the "
                            "refused listing was not an empty list in the folder; 7: set-up";
}

// What the engine compares folder names by on a volume that ignores case (the FAT family).
TEST(SameFolder, ASCIILettersOnlyOnACaseInsensitiveVolume) {
    const core::TextRules& rules = sys::fileSystem().nameRules();
    EXPECT_TRUE(core::sameFolder("/a/B", "/a/B", true, rules));
    EXPECT_FALSE(core::sameFolder("/a/B", "/a/b", true, rules));
    EXPECT_TRUE(core::sameFolder("/a/B", "/a/b", false, rules));
    EXPECT_FALSE(core::sameFolder("/a/B", "/a/bc", false, rules));
    EXPECT_FALSE(core::sameFolder("/a/\xC3\x84", "/a/\xC3\xA4", false, rules));
}
