// SPDX-License-Identifier: MIT
// The Win32 system layer on real folders of the Wine prefix.
#include <windows.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "collation.h"
#include "drives.h"
#include "errors.h"
#include "folders.h"
#include "jobs.h"
#include "text.h"

namespace {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = sys::narrow(base) + "launch-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter_++);
        CreateDirectoryW(sys::widen(path_).c_str(), nullptr);
    }
    ~TempFolder() {
        wchar_t previous[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, previous);
        std::wstring from = sys::widen(path_);
        from.push_back(L'\0');
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        SetCurrentDirectoryW(L"C:\\");
        SHFileOperationW(&op);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

    void file(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        const HANDLE h = CreateFileW(sys::widen(*this / name).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        CloseHandle(h);
        if (attributes != FILE_ATTRIBUTE_NORMAL)
            SetFileAttributesW(sys::widen(*this / name).c_str(), attributes);
    }
    void folder(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        ASSERT_TRUE(CreateDirectoryW(sys::widen(*this / name).c_str(), nullptr)) << name;
        if (attributes != FILE_ATTRIBUTE_NORMAL)
            SetFileAttributesW(sys::widen(*this / name).c_str(),
                               attributes | FILE_ATTRIBUTE_DIRECTORY);
    }

  private:
    std::string path_;
    static inline int counter_ = 0;
};

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> inListOrder(std::vector<std::string> v) {
    sys::sortNames(v);
    return v;
}

std::vector<std::string> namesOf(const core::NameTable& table) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.size(); ++i) out.emplace_back(table[i]);
    return out;
}

// Reads a folder as the file list does, and leaves it again.
sys::FolderContents readOnce(const std::string& folder, std::string_view mask = "*.*",
                             const std::function<void()>& onMany = {}) {
    sys::FolderContents read = sys::readAndEnter(folder, mask, onMany);
    sys::setCurrentFolder("C:\\");
    return read;
}

TEST(Listing, OrdinaryFilesOnlyByTheirAttributes) {
    const TempFolder dir;
    struct Case {
        const char* name;
        DWORD attributes;
        bool isFolder;
        bool listed;
    };
    const Case cases[] = {
        {"plain.txt", FILE_ATTRIBUTE_NORMAL, false, true},
        {"readonly.txt", FILE_ATTRIBUTE_READONLY, false, true},
        {"archive.doc", FILE_ATTRIBUTE_ARCHIVE, false, true},
        {"no dot", FILE_ATTRIBUTE_NORMAL, false, true},
        {"\xd0\xb4\xd0\xbe\xd0\xba.txt", FILE_ATTRIBUTE_NORMAL, false, true},  // Cyrillic
        {"hidden.txt", FILE_ATTRIBUTE_HIDDEN, false, false},
        {"system.sys", FILE_ATTRIBUTE_SYSTEM, false, false},
        {"folder", FILE_ATTRIBUTE_NORMAL, true, false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.isFolder)
            dir.folder(c.name);
        else
            dir.file(c.name, c.attributes);
        if (c.listed)
            expected.push_back(c.name);
    }
    const sys::FolderContents all = readOnce(dir.path());
    EXPECT_EQ(namesOf(all.files), inListOrder(expected));
    EXPECT_EQ(all.folders, std::vector<std::string>{"folder"});
    EXPECT_EQ(
        namesOf(readOnce(dir.path(), "*.txt;*.doc").files),
        inListOrder({"plain.txt", "readonly.txt", "\xd0\xb4\xd0\xbe\xd0\xba.txt", "archive.doc"}));
    // A folder that is not there cannot be entered, and the process stays where it was.
    EXPECT_THROW(sys::readAndEnter(dir / "missing", "*.*"), sys::EInOutError);
    EXPECT_EQ(sys::lowerText(sys::currentFolder()), "c:\\");
}

// Many files: reported once, at the hundred and first; more than one run of the sort that goes on
// while they come, merged into list order.
TEST(Listing, ManyFilesAreReportedOnceAtTheHundredAndFirstAndComeInListOrder) {
    const TempFolder dir;
    std::vector<std::string> texts;
    for (int i = 0; i < 2600; ++i) {
        // Latin and Cyrillic, upper and lower case, spread over the runs.
        const std::string name = std::string(i % 3 ? "f" : "\xd0\xa4") +
                                 std::to_string(i * 7919 % 2600) + (i % 2 ? ".txt" : ".TXT");
        dir.file(name);
        texts.push_back(name);
    }
    for (int i = 0; i < 50; ++i) dir.file("other" + std::to_string(i) + ".doc");
    int calls = 0;
    const sys::FolderContents read = readOnce(dir.path(), "*.txt", [&] { ++calls; });
    EXPECT_EQ(namesOf(read.files), inListOrder(texts));
    EXPECT_EQ(calls, 1);
    // A hundred files are not many.
    const TempFolder few;
    for (int i = 0; i < 100; ++i) few.file("f" + std::to_string(i));
    calls = 0;
    EXPECT_EQ(readOnce(few.path(), "*.*", [&] { ++calls; }).files.size(), 100u);
    EXPECT_EQ(calls, 0);
}

TEST(Listing, SubfoldersWithoutHiddenAndSystemOnes) {
    const TempFolder dir;
    dir.folder("One");
    dir.folder("two");
    dir.folder("hidden", FILE_ATTRIBUTE_HIDDEN);
    dir.folder("system", FILE_ATTRIBUTE_SYSTEM);
    dir.file("file.txt");
    const sys::FolderContents read = readOnce(dir.path());
    EXPECT_EQ(sorted(read.folders), sorted({"One", "two"}));
    EXPECT_EQ(namesOf(read.files), std::vector<std::string>{"file.txt"});
}

TEST(Folders, CurrentFolderAndTheCurrentFolderOfEachDrive) {
    const TempFolder dir;
    dir.folder("deep");
    sys::setCurrentFolder(dir / "deep");
    EXPECT_EQ(sys::lowerText(sys::currentFolder()), sys::lowerText(dir / "deep"));
    // Another drive, then the first drive by its letter alone: back in the same folder.
    const char drive = dir.path()[0];
    const char other = (drive == 'Z' || drive == 'z') ? 'C' : 'Z';
    sys::setCurrentFolder(std::string{other, ':', '\\'});
    EXPECT_EQ(sys::currentFolder()[0], other);
    sys::setCurrentFolder(std::string{drive, ':'});
    EXPECT_EQ(sys::lowerText(sys::currentFolder()), sys::lowerText(dir / "deep"));
    sys::setCurrentFolder("C:\\");
}

TEST(Folders, AFolderThatCannotBeEnteredRaisesWithItsCodeAndText) {
    const TempFolder dir;
    dir.file("file.txt");
    sys::setCurrentFolder(dir.path());
    for (const std::string& bad : {dir / "missing", dir / "missing\\deeper", dir / "file.txt"}) {
        try {
            sys::setCurrentFolder(bad);
            ADD_FAILURE() << bad << " was entered";
        } catch (const sys::EInOutError& e) {
            EXPECT_EQ(e.what(), sys::errorText(e.ErrorCode)) << bad;
            EXPECT_TRUE(e.ErrorCode == 2 || e.ErrorCode == 3 || e.ErrorCode == 267) << e.ErrorCode;
        }
        EXPECT_EQ(sys::lowerText(sys::currentFolder()), sys::lowerText(dir.path()));
    }
    EXPECT_TRUE(sys::folderExists(dir.path()));
    EXPECT_FALSE(sys::folderExists(dir / "file.txt"));
    sys::setCurrentFolder("C:\\");
}

// The texts themselves are the core's table (tests/core); here, that Windows' own codes reach it,
// and that a network path that does not answer counts as a volume that stalled.
TEST(Errors, WindowsCodesReachTheCoresTable) {
    EXPECT_STREQ(sys::EInOutError(ERROR_ACCESS_DENIED).what(), "File access denied");
    EXPECT_STREQ(sys::EInOutError(ERROR_NOT_READY).what(), "I/O error 21");
    EXPECT_EQ(sys::EInOutError(ERROR_NOT_READY).code(), 21);
    EXPECT_FALSE(sys::EInOutError(ERROR_NOT_READY).stalled());
    EXPECT_TRUE(sys::EInOutError(ERROR_SEM_TIMEOUT).stalled());
}

// The order of names is the one a sorted system list box gives them.
TEST(Collation, SortsAsASortedListBox) {
    std::vector<std::string> names = {"b.txt",
                                      "A.doc",
                                      "a1",
                                      "_under",
                                      "10",
                                      "9",
                                      "Zeta",
                                      "\xd1\x8f\xd0\xb1\xd0\xbb\xd0\xbe\xd0\xba\xd0\xbe",
                                      "\xd0\x90\xd1\x80\xd0\xb1\xd1\x83\xd0\xb7",
                                      "e\xcc\x81t\xc3\xa9",
                                      "with space",
                                      "with-dash",
                                      "~tilde",
                                      "Ab",
                                      "aC"};
    const HWND list = CreateWindowExW(0, L"LISTBOX", L"", LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(list);
    for (const std::string& n : names)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sys::widen(n).c_str()));
    std::vector<std::string> byListBox;
    for (std::size_t i = 0; i < names.size(); ++i) {
        wchar_t text[256] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        byListBox.push_back(sys::narrow(text));
    }
    DestroyWindow(list);
    sys::sortNames(names);
    EXPECT_EQ(names, byListBox);
    EXPECT_LT(sys::compareNames("apple", "Banana"), 0);
    EXPECT_EQ(sys::compareNames("ABC", "abc"), 0);
}

TEST(Text, CaseAndTheUtf16Boundary) {
    const std::pair<char32_t, char32_t> lower[] = {
        {U'A', U'a'},           {U'z', U'z'}, {U'\u042F', U'\u044F'},
        {U'\u0401', U'\u0451'}, {U'1', U'1'}, {U'\U0001F600', U'\U0001F600'}};
    for (const auto& [from, to] : lower) EXPECT_EQ(sys::lowerChar(from), to) << unsigned(from);
    EXPECT_EQ(sys::lowerText("C: [SYSTEM] \xd0\xaf"), "c: [system] \xd1\x8f");
    const std::string mixed = "a\xd0\xaf\xe2\x82\xac\xf0\x9f\x98\x80";  // 1-, 2-, 3- and 4-byte
    EXPECT_EQ(sys::widen(mixed).size(), 5u);
    EXPECT_EQ(sys::narrow(sys::widen(mixed)), mixed);
    EXPECT_TRUE(sys::widen("").empty());
}

// Every UTF-16 name converts to the program's bytes and back unchanged, an unpaired surrogate
// too (as its three-byte form), so that every listed NTFS name opens again; bytes that are not
// UTF-8 become U+FFFD each. (Wine cannot make such a file: it keeps Unix names in UTF-8.)
TEST(Text, EveryUtf16NameRoundTrips) {
    const std::pair<std::wstring, std::string> cases[] = {
        {L"plain.txt", "plain.txt"},
        {L"\u042F.doc", "\xd0\xaf.doc"},
        {L"\xD83D\xDE00", "\xf0\x9f\x98\x80"},  // a pair: one four-byte character
        {L"a\xD800"
         L"b",
         "a\xed\xa0\x80"
         "b"},                                          // a high half alone
        {L"\xDC00", "\xed\xb0\x80"},                    // a low half alone
        {L"x\xDBFF", "x\xed\xaf\xbf"},                  // a high half at the end
        {L"\xDC00\xD800", "\xed\xb0\x80\xed\xa0\x80"},  // the halves the wrong way round
    };
    for (const auto& [wide, bytes] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(sys::narrow(wide), bytes);
        EXPECT_EQ(sys::widen(bytes), wide);
    }
    const std::pair<std::string, std::wstring> notUtf8[] = {
        {"\xff", L"\xFFFD"},
        {"a\xc0\x80", L"a\xFFFD\xFFFD"},                    // an overlong form
        {"\xe2\x82", L"\xFFFD\xFFFD"},                      // cut short
        {"\xf4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
    };
    for (const auto& [bytes, wide] : notUtf8) EXPECT_EQ(sys::widen(bytes), wide);
}

TEST(Drives, TheDrivesOfThePrefixAndTheirTexts) {
    const std::vector<sys::Drive> drives = sys::readDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_TRUE(std::is_sorted(
        drives.begin(), drives.end(),
        [](const sys::Drive& a, const sys::Drive& b) { return a.letter < b.letter; }));
    const auto c = std::find_if(drives.begin(), drives.end(),
                                [](const sys::Drive& d) { return d.letter == 'c'; });
    ASSERT_NE(c, drives.end());
    EXPECT_EQ(c->type, sys::DriveType::Fixed);
    EXPECT_EQ(sys::driveText(*c).substr(0, 4), "c: [");

    struct Case {
        sys::Drive drive;
        const char* text;
    };
    const Case cases[] = {
        {{'a', sys::DriveType::Removable, "IGNORED", false}, "a:"},
        {{'c', sys::DriveType::Fixed, "System", false}, "c: [system]"},
        {{'d', sys::DriveType::CDRom, "", false}, "d: []"},
        {{'r', sys::DriveType::RamDisk, "RAM", false}, "r: [ram]"},
        {{'x', sys::DriveType::Remote, "\\\\Server\\Share", true}, "x: \\\\server\\share"},
        {{'y', sys::DriveType::Remote, "Label", false}, "y: [label]"},
    };
    for (const Case& k : cases) EXPECT_EQ(sys::driveText(k.drive), k.text);
}

// The case rules come with the folder's read; a drive that does not exist cannot be read.
TEST(Drives, CaseFlagsOfAVolume) {
    EXPECT_TRUE(readOnce("C:\\windows").caseFlags.preservesCase);
    EXPECT_THROW(sys::readAndEnter("Q:\\", "*.*"), sys::EInOutError);
}

}  // namespace

namespace {

// The key sort (a key per name) and the comparison sort (CompareStringEx in every comparison)
// give one order, on names mixed of Latin and Cyrillic, case, digits, accents and punctuation.
TEST(Collation, SortKeysOrderAsTheComparison) {
    const std::vector<std::string> parts = {
        "a",        "A",        "b",        "Z",        "_",        "-",         " ",
        ".",        "1",        "10",       "9",        "~",        "e\xcc\x81", "\xc3\xa9",
        "\xd0\xb0", "\xd0\x90", "\xd1\x91", "\xd0\x81", "\xd1\x8f", "\xd0\xaf",  "\xd0\xb5"};
    std::vector<std::string> names;
    unsigned seed = 12345;
    for (int i = 0; i < 7000; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(seed % 7);
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            name += parts[(seed >> 16) % parts.size()];
        }
        names.push_back(name);
    }
    names.push_back("ABC");
    names.push_back("abc");  // equal without regard to case: the code units decide
    std::vector<std::string> byKeys = names, byComparison = names;
    sys::sortNames(byKeys);
    sys::sortNamesByComparison(byComparison);
    EXPECT_EQ(byKeys, byComparison);
    // Read in another order, the same result.
    std::reverse(names.begin(), names.end());
    sys::sortNames(names);
    EXPECT_EQ(names, byKeys);
    // Sorted in runs while they come, and merged: the same order.
    core::NameTable table;
    const std::unique_ptr<core::SortWhileFilling> order = sys::sortWhileFilling(table);
    for (const std::string& name : names) {
        table.add(name);
        order->more();
    }
    order->finish();
    EXPECT_EQ(namesOf(table), byKeys);
}

// Every call on a volume runs in a worker process (this test program started again in the
// worker role): its answers are those of the system, and errors keep their codes.
TEST(Worker, AnswersListingsEnteringAndLooksAtPaths) {
    const TempFolder dir;
    dir.folder("sub");
    dir.file("one.txt");
    dir.file("two.doc");
    const sys::FolderContents read = readOnce(dir.path(), "*.txt");
    EXPECT_EQ(read.folders, std::vector<std::string>{"sub"});
    EXPECT_EQ(namesOf(read.files), std::vector<std::string>{"one.txt"});
    EXPECT_TRUE(sys::fileExists(dir / "one.txt"));
    EXPECT_FALSE(sys::fileExists(dir / "sub"));
    EXPECT_FALSE(sys::fileExists(dir / "missing"));
    EXPECT_TRUE(sys::folderExists(dir / "sub"));
    // Relative to the process's current folder, which the worker does not share.
    sys::setCurrentFolder(dir.path());
    sys::setCurrentFolder("sub");
    EXPECT_EQ(sys::lowerText(sys::currentFolder()), sys::lowerText(dir / "sub"));
    EXPECT_TRUE(sys::fileExists("..\\one.txt"));
    sys::setCurrentFolder("C:\\");
    // Many jobs in a row reuse one worker; a thousand changes of folder stay quick.
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < 200; ++i) sys::setCurrentFolder(i % 2 ? dir.path() : dir / "sub");
    EXPECT_LT(GetTickCount64() - start, 20000u);
    sys::setCurrentFolder("C:\\");
}

// Each change of folder reads it afresh: nothing of an earlier read is served again.
TEST(Worker, EveryReadIsFresh) {
    const TempFolder dir;
    dir.folder("sub");
    dir.file("one.txt");
    const sys::FolderContents first = readOnce(dir.path());
    EXPECT_EQ(first.folders, std::vector<std::string>{"sub"});
    EXPECT_EQ(namesOf(first.files), std::vector<std::string>{"one.txt"});
    RemoveDirectoryW(sys::widen(dir / "sub").c_str());
    DeleteFileW(sys::widen(dir / "one.txt").c_str());
    const sys::FolderContents again = readOnce(dir.path());
    EXPECT_TRUE(again.folders.empty());
    EXPECT_TRUE(again.files.empty());
}

// The start folder's read and the drives' facts are sent to the first worker as soon as it runs;
// the jobs asked for later take their answers, each once, in any order, and a job that was not
// sent ahead meanwhile is answered as ever.
TEST(Worker, JobsSentAheadAnswerTheirJobOnce) {
    const TempFolder start, other;
    start.folder("sub");
    start.file("a.txt");
    start.file("b.txt");
    other.file("c.txt");
    const sys::jobs::Ahead read = sys::readAhead(start.path()), facts = sys::factsAhead();
    EXPECT_EQ(read.kind, sys::jobs::Kind::Read);
    EXPECT_EQ(facts.kind, sys::jobs::Kind::Drives);
    sys::jobs::startEarly({read, facts});
    EXPECT_TRUE(sys::jobs::sentAhead(read.kind, read.payload));
    EXPECT_TRUE(sys::jobs::sentAhead(facts.kind, facts.payload));

    // Another folder, while the jobs sent ahead may still run.
    EXPECT_EQ(namesOf(readOnce(other.path()).files), std::vector<std::string>{"c.txt"});
    // The drives first, then the start folder: the order they were sent in does not matter.
    const std::vector<sys::Drive> drives = sys::readDrives();
    EXPECT_FALSE(sys::jobs::sentAhead(facts.kind, facts.payload));
    const sys::FolderContents first = readOnce(start.path());
    EXPECT_FALSE(sys::jobs::sentAhead(read.kind, read.payload));
    EXPECT_EQ(namesOf(first.files), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(first.folders, std::vector<std::string>{"sub"});

    // Asked again, each is answered afresh.
    DeleteFileW(sys::widen(start / "b.txt").c_str());
    EXPECT_EQ(namesOf(readOnce(start.path()).files), std::vector<std::string>{"a.txt"});
    const std::vector<sys::Drive> again = sys::readDrives();
    ASSERT_EQ(drives.size(), again.size());
    for (std::size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].letter, again[i].letter);
        EXPECT_EQ(drives[i].type, again[i].type);
        EXPECT_EQ(sys::driveText(drives[i]), sys::driveText(again[i]));
    }
}

}  // namespace
