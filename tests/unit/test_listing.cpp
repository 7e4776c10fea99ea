// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <unicode/ucol.h>

#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "collation.h"
#include "errors.h"
#include "filelist.h"
#include "folders.h"
#include "support/fixture.h"

using fixture::TempDir;

namespace {

std::vector<std::string> namesOf(const sys::NameTable& t) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < t.size(); ++i) v.emplace_back(t[i]);
    return v;
}

std::vector<std::string> sorted(const std::vector<std::string>& names) {
    sys::NameTable t;
    for (const auto& n : names) t.add(n);
    return namesOf(sys::sortedByCollation(t));
}

// Restores the process's folder after a test that moves it.
class FolderTest : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_EQ(chdir(start_.c_str()), 0); }
    std::string start_ = sys::currentFolder();
};

}  // namespace

TEST(FileListing, ListsOrdinaryFilesOnly) {
    TempDir d;
    fixture::writeFile(d / "plain.txt");
    fixture::writeFile(d / "noextension");
    fixture::writeFile(d / "read-only");
    chmod((d / "read-only").c_str(), 0444);
    fixture::writeFile(d / ".hidden");
    fixture::makeDir(d / "folder");
    fixture::makeDir(d / ".hidden-folder");
    fixture::makeFifo(d / "fifo");
    fixture::makeSocket(d / "socket");
    fixture::makeLink("plain.txt", d / "link-to-file");
    fixture::makeLink("folder", d / "link-to-folder");
    fixture::makeLink("nowhere", d / "dangling");
    fixture::makeLink("loop-b", d / "loop-a");
    fixture::makeLink("loop-a", d / "loop-b");
    fixture::makeLink("/dev/null", d / "link-to-device");

    // The FIFO is never opened: listing would block forever if it were.
    EXPECT_EQ(sorted(namesOf(sys::listFiles(d.path(), "*.*"))),
              (std::vector<std::string>{"link-to-file", "noextension", "plain.txt", "read-only"}));
}

TEST(FileListing, NamesAreKeptAsTheirBytes) {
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
    const auto listed = namesOf(sys::listFiles(d.path(), "*.*"));
    EXPECT_EQ(sorted(listed), sorted(names));
    // The selected file path carries the exact bytes.
    EXPECT_EQ(filelist::selectedFilePath(d.path(), std::string_view("\xFF\xFE.bin")),
              d.path() + "/\xFF\xFE.bin");
}

// The mask's own rules are the core's (tests/core); here, that the listing applies it.
TEST(FileListing, ListsWhatTheMaskMatches) {
    TempDir d;
    fixture::writeFile(d / "a.doc");
    fixture::writeFile(d / "b.txt");
    fixture::writeFile(d / "c.png");
    EXPECT_EQ(sorted(namesOf(sys::listFiles(d.path(), "*.txt;*.doc"))),
              (std::vector<std::string>{"a.doc", "b.txt"}));
}

TEST(FileListing, CallsOnManyOnceAtTheHundredAndFirstName) {
    TempDir d;
    for (int i = 0; i < 100; ++i) fixture::writeFile(d / ("f" + std::to_string(i)));
    int calls = 0;
    sys::listFiles(d.path(), "*.*", [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    fixture::writeFile(d / "one-more");
    fixture::writeFile(d / "and-another");
    sys::listFiles(d.path(), "*.*", [&] { ++calls; });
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
    // Under Russian and under German, for a table small enough to be sorted at once and for
    // ones cut into many runs, on one thread and on four.
    const QLocale saved;
    struct Case {
        QLocale locale;
        const char* icu;
    };
    for (const Case& c : {Case{QLocale(QLocale::Russian, QLocale::Russia), "ru_RU"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "de_DE"}}) {
        QLocale::setDefault(c.locale);
        for (const std::size_t n : {std::size_t{2000}, std::size_t{70000}}) {
            const std::vector<std::string> names = trickyNames(n);
            const std::vector<std::string> expected = referenceOrder(names, c.icu);
            for (const unsigned threads : {1u, 4u}) {
                sys::NameTable table;
                sys::SortWhileFilling order(table, threads);
                for (const std::string& name : names) {
                    table.add(name);
                    order.more();
                }
                order.finish();
                EXPECT_EQ(namesOf(table), expected)
                    << c.icu << ", " << n << " names on " << threads << " threads";
                // Sorted again, a table whose names no longer lie in its order.
                sys::sortByCollation(table);
                EXPECT_EQ(namesOf(table), expected)
                    << c.icu << ", " << n << " names on " << threads << " threads, sorted again";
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

TEST_F(FolderTest, EnteringAFolderFollowsItAndReadsItBack) {
    TempDir d;
    fixture::makeDir(d / "sub");
    fixture::makeLink("sub", d / "via-link");
    const auto entered = filelist::enterFolder(start_, d / "via-link");
    ASSERT_TRUE(entered);
    EXPECT_EQ(*entered, d / "sub");  // as the system reports it
    EXPECT_EQ(sys::currentFolder(), d / "sub");
    EXPECT_FALSE(filelist::enterFolder(*entered, *entered));  // the same folder: nothing
}

TEST_F(FolderTest, AFolderThatCannotBeEnteredRaisesAndLeavesTheProcessWhereItWas) {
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
            filelist::enterFolder(here, c.path);
            ADD_FAILURE() << "no error for " << c.path.substr(0, 60);
        } catch (const sys::EInOutError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(sys::currentFolder(), here);
    }
}

TEST_F(FolderTest, PermissionsAreCheckedForReal) {
    TempDir d;
    fixture::makeDir(d / "closed");    // no permissions at all
    fixture::makeDir(d / "passable");  // may be entered, not read
    fixture::writeFile(d / "passable/inside");
    chmod((d / "closed").c_str(), 0);
    chmod((d / "passable").c_str(), 0111);
    const std::string closed = d / "closed", passable = d / "passable";
    const int status = fixture::runAsNobody([&] {
        if (chdir(d.path().c_str()) != 0)  // the list's folder is the process's folder
            return 7;
        try {
            filelist::enterFolder(d.path(), closed);
            return 1;  // entered a folder without permission
        } catch (const sys::EInOutError& e) {
            if (std::string(e.what()) != "File access denied")
                return 2;
        }
        if (sys::currentFolder() != d.path())  // the list's folder, entered before the failure
            return 3;
        // Entered, but the listing is refused: an empty list, no error.
        try {
            if (!filelist::fill(passable, "*.*").empty())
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
