// SPDX-License-Identifier: MIT
// The browsing engine against a scripted file system: what each operation shows, and its failure
// rules (one error, nothing changed, a failed drive stays shown and can be retried, the process
// folder always the folder on show).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "allocations.h"
#include "core/browsing.h"
#include "scriptedfs.h"

using coretest::ScriptedFs;
using Fault = ScriptedFs::Fault;

namespace {

std::vector<std::string> texts(const core::FolderList::Entries& e) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < e.size(); ++i) out.emplace_back(e.text(i));
    return out;
}

std::vector<std::string> names(const core::NameTable& t) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < t.size(); ++i) out.emplace_back(t[i]);
    return out;
}

// What the user sees and the process's folder, to compare before and after an operation.
struct Seen {
    std::string folder, files, process;
    std::vector<std::string> entries, fileNames;
    int highlight = -1, selected = -1;
    std::optional<std::size_t> drive;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// The drive selector, the folder list and the file list, chained as the window links them.
class Browsing : public ::testing::Test {
  public:
    void SetUp() override {
        fs.addVolume("/", "root");
        fs.addVolume("/mnt/a", "a");
        fs.addVolume("/mnt/b", "b");
        fs.addFolder("/home/ann", {"b.txt", "a.doc", "c.sh"});
        fs.addFolder("/home/ann/docs", {"report.doc"});
        fs.addFolder("/home/ann/music");
        fs.addFolder("/mnt/a/x", {"in-x"});
        fs.addFolder("/mnt/a", {"top-a"});
        fs.addFolder("/mnt/b/y", {"in-y"});
        fs.process = "/home/ann";
        build();
    }

    void build() {
        files.emplace(fs);
        dirs.emplace(fs);
        drives.emplace(fs);
        dirs->SetFileList(&*files);
        drives->SetDirList(&*dirs);
        drives->Create();
        dirs->Create();
        files->Create();
        fs.entered.clear();
        fs.calls = 0;
    }

    Seen seen() const {
        Seen s;
        s.folder = dirs->Directory();
        s.files = files->Directory();
        s.process = fs.process;
        s.entries = texts(dirs->Items());
        s.fileNames = names(files->Items());
        s.highlight = dirs->ItemIndex();
        s.selected = files->ItemIndex();
        s.drive = drives->Drive();
        return s;
    }

    // The folder on show, its entries, the file list and the process's folder agree.
    void expectTogether() const {
        EXPECT_EQ(dirs->Directory(), fs.process);
        EXPECT_EQ(files->Directory(), fs.process);
        EXPECT_EQ(dirs->Items().current(), dirs->Directory());
    }

    // Runs an operation that must fail with exactly one error of type E, and returns its text.
    template <class E>
    std::string oneError(const std::function<void()>& operation) {
        int errors = 0;
        std::string text;
        try {
            operation();
        } catch (const E& e) {
            ++errors;
            text = e.what();
        }
        EXPECT_EQ(errors, 1);
        return text;
    }

    std::size_t volume(const std::string& root) const {
        for (std::size_t i = 0; i < drives->Volumes().size(); ++i)
            if (drives->Volumes()[i].root == root)
                return i;
        ADD_FAILURE() << "no volume " << root;
        return 0;
    }

    int entryOf(const std::string& text) const {
        const auto t = texts(dirs->Items());
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] == text)
                return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << text;
        return -1;
    }

    ScriptedFs fs;
    std::optional<core::FileList> files;
    std::optional<core::FolderList> dirs;
    std::optional<core::DriveSelector> drives;
};

TEST_F(Browsing, StartShowsTheStartFolderReadOnce) {
    fs.entered.clear();
    build();
    EXPECT_EQ(texts(dirs->Items()),
              (std::vector<std::string>{"/", "home", "ann", "docs", "music"}));
    EXPECT_EQ(dirs->ItemIndex(), 2);  // the current entry
    EXPECT_EQ(names(files->Items()), (std::vector<std::string>{"b.txt", "a.doc", "c.sh"}));
    EXPECT_EQ(files->ItemIndex(), -1);
    EXPECT_EQ(drives->Drive(), volume("/"));
    EXPECT_EQ(fs.process, "/home/ann");
    expectTogether();
}

TEST_F(Browsing, AStartFolderThatNoLongerAnswersGivesEmptyListsAndNoError) {
    fs.fault("/home/ann", Fault::Stall);
    EXPECT_NO_THROW(build());
    EXPECT_EQ(dirs->Directory(), "/home/ann");
    EXPECT_EQ(texts(dirs->Items()), (std::vector<std::string>{"/", "home", "ann"}));
    EXPECT_TRUE(files->Items().empty());
}

TEST_F(Browsing, AFolderIsReadAndEnteredOnceAndTheFolderOnShowIsNeverEnteredOnTheWay) {
    dirs->SetDirectory("/home/ann/docs");
    EXPECT_EQ(fs.entered, (std::vector<std::string>{"/home/ann/docs"}));
    EXPECT_EQ(names(files->Items()), (std::vector<std::string>{"report.doc"}));
    EXPECT_EQ(texts(dirs->Items()), (std::vector<std::string>{"/", "home", "ann", "docs"}));
    expectTogether();
    // The folder on show and the empty path do nothing at all.
    dirs->SetDirectory("/home/ann/docs");
    dirs->SetDirectory("");
    EXPECT_EQ(fs.calls, 1);
}

TEST_F(Browsing, AFolderThatCannotBeEnteredRaisesOneErrorAndChangesNothing) {
    const struct {
        Fault fault;
        int code;
        const char* text;  // empty: std::bad_alloc
    } cases[] = {
        {Fault::Fail, 5, "File access denied"},
        {Fault::Fail, coretest::kNotReady, "I/O error 21"},
        {Fault::Stall, 0, "I/O error 121"},
        {Fault::OutOfMemory, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        files->SetItemIndex(1);
        fs.fault("/home/ann/docs", c.fault, c.code);
        const Seen before = seen();
        const int docs = entryOf("docs");
        dirs->SetItemIndex(docs);
        const auto activate = [&] { dirs->Activate(); };
        if (*c.text)
            EXPECT_EQ(oneError<core::FileError>(activate), c.text);
        else
            oneError<std::bad_alloc>(activate);
        Seen after = seen();
        EXPECT_EQ(after.highlight, docs);  // a failed activation leaves the highlight on it
        after.highlight = before.highlight;
        EXPECT_EQ(after, before);
        EXPECT_TRUE(fs.entered.empty());
        fs.heal("/home/ann/docs");
        dirs->SetItemIndex(before.highlight);
    }
    dirs->SetDirectory("/home/ann/docs");  // once it answers again it is entered
    EXPECT_EQ(dirs->Directory(), "/home/ann/docs");
    expectTogether();
}

TEST_F(Browsing, AFailedDriveStaysShownAndChoosingItAgainTriesAgain) {
    const std::size_t a = volume("/mnt/a"), root = volume("/");
    fs.fault("/mnt/a", Fault::Fail, coretest::kNotReady);
    Seen before = seen();
    EXPECT_EQ(oneError<core::FileError>([&] { drives->SetDrive(a); }), "I/O error 21");
    EXPECT_EQ(drives->Drive(), a);  // the selector shows the drive that failed
    Seen after = seen();
    after.drive = before.drive;
    EXPECT_EQ(after, before);  // the lists and the process did not move

    // Choosing it again tries again; once it answers, it is entered.
    const int calls = fs.calls;
    oneError<core::FileError>([&] { drives->SetDrive(a); });
    EXPECT_EQ(fs.calls, calls + 1);
    fs.heal("/mnt/a");
    drives->SetDrive(a);
    EXPECT_EQ(dirs->Directory(), "/mnt/a");
    expectTogether();

    // The drive of the folder on show does nothing.
    const int settled = fs.calls;
    drives->SetDrive(a);
    EXPECT_EQ(fs.calls, settled);
    drives->SetDrive(root);
    EXPECT_EQ(dirs->Directory(), "/home/ann");  // the last folder entered on "/"
}

TEST_F(Browsing, EachVolumeReturnsToItsLastFolderOrItsRootWhenThatIsGone) {
    const std::size_t a = volume("/mnt/a"), root = volume("/");
    dirs->SetDirectory("/mnt/a/x");
    EXPECT_EQ(drives->Drive(), a);  // another volume's folder moves the selector along
    EXPECT_EQ(fs.entered.size(), 1u);
    drives->SetDrive(root);
    EXPECT_EQ(dirs->Directory(), "/home/ann");
    drives->SetDrive(a);
    EXPECT_EQ(dirs->Directory(), "/mnt/a/x");

    drives->SetDrive(root);
    fs.removeFolder("/mnt/a/x");  // underneath
    fs.entered.clear();
    drives->SetDrive(a);
    EXPECT_EQ(dirs->Directory(), "/mnt/a");
    EXPECT_EQ(fs.entered, (std::vector<std::string>{"/mnt/a"}));
    expectTogether();
}

TEST_F(Browsing, FactsThatComeLaterKeepTheSelectionAndEachVolumesLastFolder) {
    const std::size_t a = volume("/mnt/a");
    dirs->SetDirectory("/mnt/a/x");
    drives->SetDrive(volume("/"));
    // Every entry rewritten, "/mnt/b" gone and a new one first: all moves by its root.
    std::vector<core::Volume> later = drives->Volumes();
    for (core::Volume& v : later) v.text += " [known]";
    later.erase(later.begin() + static_cast<std::ptrdiff_t>(volume("/mnt/b")));
    later.insert(later.begin(), core::Volume{"/mnt/c", core::DriveKind::Fixed, "c", {"c"}});
    int changes = 0;
    drives->OnChange = [&] { ++changes; };
    fs.entered.clear();
    drives->UpdateVolumes(later);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(fs.entered.empty());  // nothing entered
    ASSERT_EQ(drives->Volumes().size(), later.size());
    EXPECT_EQ(drives->Volumes()[volume("/")].text, later[volume("/")].text);
    EXPECT_EQ(drives->Drive(), volume("/"));
    EXPECT_NE(volume("/mnt/a"), a);
    EXPECT_EQ(drives->lastFolder(volume("/mnt/a")), "/mnt/a/x");
    EXPECT_EQ(drives->lastFolder(volume("/mnt/c")), "/mnt/c");
    drives->SetDrive(volume("/mnt/a"));
    EXPECT_EQ(dirs->Directory(), "/mnt/a/x");
    expectTogether();
}

TEST_F(Browsing, AVolumeThatDoesNotAnswerIsNotAskedTwiceForOneChoice) {
    const std::size_t a = volume("/mnt/a"), root = volume("/");
    dirs->SetDirectory("/mnt/a/x");
    drives->SetDrive(root);
    fs.fault("/mnt/a", Fault::Stall);
    const int calls = fs.calls;
    EXPECT_EQ(oneError<core::FileError>([&] { drives->SetDrive(a); }), "I/O error 121");
    EXPECT_EQ(fs.calls, calls + 1);  // no second wait on the root of a silent volume
    EXPECT_EQ(dirs->Directory(), "/home/ann");
    expectTogether();
}

TEST_F(Browsing, AVolumeTakenAwayFailsLikeADriveWithoutItsMedium) {
    fs.gone.insert("/mnt/b");
    const Seen before = seen();
    EXPECT_EQ(oneError<core::FileError>([&] { drives->SetDrive(volume("/mnt/b")); }),
              "I/O error 21");
    EXPECT_EQ(drives->Drive(), volume("/mnt/b"));
    EXPECT_EQ(seen().folder, before.folder);
    expectTogether();
}

TEST_F(Browsing, TypingADrivePicksItAndAFailedPickStillConsumesTheCharacter) {
    fs.fault("/mnt/b", Fault::Fail, 5);
    // "/mnt/b: [b]" is the first entry beginning with "/mnt/b".
    for (const char32_t c : std::u32string(U"/mnt/")) EXPECT_NO_THROW(drives->Type(c, 0));
    EXPECT_EQ(dirs->Directory(), "/mnt/a");  // "/m" matched /mnt/a first, and entered it
    EXPECT_EQ(oneError<core::FileError>([&] { drives->Type(U'b', 0); }), "File access denied");
    EXPECT_EQ(drives->Drive(), volume("/mnt/b"));
    EXPECT_EQ(dirs->Directory(), "/mnt/a");
    expectTogether();
}

TEST_F(Browsing, TheFileListSelectsNothingAfterEveryChangeAndOpensTheSelection) {
    EXPECT_EQ(files->FileName(), "");
    EXPECT_FALSE(files->Open(nullptr));
    EXPECT_TRUE(fs.opened.empty());
    ASSERT_TRUE(files->Type(U'c', 0).select);
    EXPECT_EQ(files->FileName(), "/home/ann/c.sh");
    EXPECT_TRUE(files->Open(nullptr));
    EXPECT_TRUE(files->Open(nullptr));  // every request is its own
    EXPECT_EQ(fs.opened, (std::vector<std::string>{"/home/ann/c.sh", "/home/ann/c.sh"}));
    dirs->SetDirectory("/");
    EXPECT_EQ(files->ItemIndex(), -1);
    EXPECT_EQ(files->FileName(), "");
    fs.tree["/"].files = {"boot.ini"};
    files->Update();
    files->SetItemIndex(0);
    EXPECT_EQ(files->FileName(), "/boot.ini");  // one separator at a root
}

TEST_F(Browsing, TheOpenRequestAsksForTheDefaultActionOfTheWholePathAndNothingMore) {
    fs.tree["/home/ann"].files = {"my report.doc"};
    files->Update();
    files->SetItemIndex(0);
    int window = 0;
    ASSERT_TRUE(files->Open(&window));
    ASSERT_EQ(fs.requests.size(), 1u);
    const core::OpenRequest& r = fs.requests[0];
    EXPECT_EQ(r.owner, &window);
    EXPECT_EQ(r.operation, nullptr);               // the default action of the file's type
    EXPECT_EQ(r.file, "/home/ann/my report.doc");  // whole, without added quotes
    EXPECT_EQ(r.parameters, nullptr);
    ASSERT_NE(r.directory, nullptr);  // the empty working folder: the process's own
    EXPECT_STREQ(r.directory, "");
    EXPECT_EQ(r.showCommand, 9);  // SW_RESTORE
    EXPECT_EQ(fs.process, "/home/ann");
}

TEST_F(Browsing, AFolderChangedUnderneathFailsToRefreshWithoutMovingAnything) {
    fs.removeFolder("/home/ann");
    const Seen before = seen();
    EXPECT_EQ(oneError<core::FileError>([&] { files->Update(); }), "File not found");
    EXPECT_EQ(seen(), before);
    // Leaving it never enters it again.
    dirs->SetDirectory("/mnt/b/y");
    EXPECT_EQ(fs.entered, (std::vector<std::string>{"/mnt/b/y"}));
    expectTogether();
}

TEST_F(Browsing, NothingChangesWhileASlowListingRuns) {
    std::vector<Seen> during;
    fs.whileReading = [&](const std::string&) {
        during.push_back(seen());
        fs.removeFolder("/home/ann");  // the folder on show goes away meanwhile
    };
    const Seen before = seen();
    dirs->SetDirectory("/mnt/b/y");
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0], before);
    EXPECT_EQ(dirs->Directory(), "/mnt/b/y");
    EXPECT_EQ(drives->Drive(), volume("/mnt/b"));
    expectTogether();
}

// Every allocation of an operation fails in turn: each failure is one std::bad_alloc, and the
// folder on show, its lists and the process's folder stay together.
TEST_F(Browsing, OutOfMemoryAnywhereInAnOperationKeepsTheListsAndTheFolderTogether) {
    const struct {
        const char* name;
        std::function<void(Browsing&)> operation;
    } operations[] = {
        {"set folder", [](Browsing& b) { b.dirs->SetDirectory("/home/ann/docs"); }},
        {"choose drive", [](Browsing& b) { b.drives->SetDrive(b.volume("/mnt/a")); }},
        {"fill", [](Browsing& b) { b.files->Update(); }},
        {"activate",
         [](Browsing& b) {
             b.dirs->SetItemIndex(0);
             b.dirs->Activate();
         }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        for (long n = 0;; ++n) {
            build();
            const Seen before = seen();
            int errors = 0;
            coretest::failAllocationAfter(n);
            try {
                op.operation(*this);
            } catch (const std::bad_alloc&) {
                ++errors;
            }
            const bool failed = coretest::allocationFailed();
            coretest::disarmAllocationFailure();
            expectTogether();
            if (!failed) {
                EXPECT_EQ(errors, 0);
                break;
            }
            EXPECT_EQ(errors, 1) << "allocation " << n;
            Seen after = seen();
            after.highlight = before.highlight;
            after.drive = before.drive;
            EXPECT_EQ(after, before) << "allocation " << n;
            ASSERT_LT(n, 10000);
        }
    }
}

TEST_F(Browsing, AVolumeThatIgnoresCaseListsCaseTwinsOnce) {
    fs.addFolder("/mnt/b/Twins");
    fs.tree["/mnt/b"].folders = {"Alpha", "alpha", "ALPHA", "beta", "Twins"};
    fs.tree["/mnt/b"].flags = {true, false};
    dirs->SetDirectory("/mnt/b");
    EXPECT_EQ(texts(dirs->Items()),
              (std::vector<std::string>{"/", "mnt", "b", "Alpha", "beta", "Twins"}));
    // Case-blind: "/MNT/B" is the folder on show.
    const int calls = fs.calls;
    dirs->SetDirectory("/MNT/B");
    EXPECT_EQ(fs.calls, calls);
    fs.tree["/mnt/b"].flags = {true, true};
    drives->SetDrive(volume("/"));
    dirs->SetDirectory("/mnt/b");
    EXPECT_EQ(dirs->Items().size(), 8u);  // a case-sensitive volume keeps them all
}

// Seeded random use with faults switched on and off and folders changing underneath: after every
// step the folder on show, its lists and the process's folder agree, and a step that failed
// raised one error and changed nothing but what the rules allow (the selector's entry, the
// highlight).
TEST_F(Browsing, RandomUseWithFaultsKeepsEverythingTogether) {
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const std::vector<std::string> folders = {
        "/",        "/home",  "/home/ann", "/home/ann/docs", "/mnt/a",
        "/mnt/a/x", "/mnt/b", "/mnt/b/y",  "/missing",       "/mnt/a/gone"};
    const std::vector<std::string> roots = {"/", "/mnt/a", "/mnt/b", "/home/ann/docs"};
    const Fault faults[] = {Fault::None, Fault::None, Fault::Fail, Fault::Stall,
                            Fault::OutOfMemory};
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        // The world changes between steps.
        const std::uint32_t change = next(10);
        if (change == 0) {
            const std::string& root = roots[next(static_cast<std::uint32_t>(roots.size()))];
            const Fault f = faults[next(5)];
            if (f == Fault::None)
                fs.heal(root);
            else
                fs.fault(root, f, f == Fault::Fail ? 5 : 0);
        } else if (change == 1) {
            fs.removeFolder("/mnt/a/x");
        } else if (change == 2) {
            fs.addFolder("/mnt/a/x", {"in-x"});
        }
        const Seen before = seen();
        int errors = 0;
        const std::uint32_t op = next(6);
        try {
            switch (op) {
                case 0:
                    dirs->SetDirectory(folders[next(static_cast<std::uint32_t>(folders.size()))]);
                    break;
                case 1:
                    dirs->SetItemIndex(
                        static_cast<int>(next(static_cast<std::uint32_t>(dirs->Items().size()))));
                    dirs->Activate();
                    break;
                case 2:
                    drives->SetDrive(next(static_cast<std::uint32_t>(drives->Volumes().size())));
                    break;
                case 3:
                    drives->Type(U"/mab:"[next(5)], static_cast<std::int64_t>(step) * 600);
                    break;
                case 4:
                    files->Update();
                    break;
                default:
                    files->Type(U"abc"[next(3)], static_cast<std::int64_t>(step) * 600);
                    break;
            }
        } catch (const core::FileError&) {
            ++errors;
        } catch (const std::bad_alloc&) {
            ++errors;
        }
        expectTogether();
        if (errors) {
            Seen after = seen();
            after.drive = before.drive;
            after.highlight = before.highlight;
            EXPECT_EQ(after, before) << "operation " << op;
        }
        if (testing::Test::HasFailure())
            break;
    }
}

TEST_F(Browsing, FolderNamesAreDrawnInLowerCaseWhereTheVolumeDoesNotPreserveCase) {
    fs.addFolder("/mnt/b/README");
    fs.tree["/mnt/b/README"].flags = {false, false};
    dirs->SetDirectory("/mnt/b/README");
    EXPECT_EQ(dirs->DrawnText(3), "readme");
    EXPECT_EQ(dirs->DrawnText(1), "mnt");
    fs.addFolder("/home/ann/Docs");
    dirs->SetDirectory("/home/ann/Docs");
    EXPECT_EQ(dirs->DrawnText(3), "Docs");  // as stored
}

TEST(DriveSelector, AFoldersVolumeIsTheLongestRootThatHoldsItComponentByComponent) {
    ScriptedFs fs;
    for (const char* root : {"/", "/home", "/mnt/nfs"}) fs.addVolume(root);
    fs.process = "/";
    core::DriveSelector drives(fs);
    drives.Create();
    const auto of = [&](std::string_view folder) {
        const auto i = drives.volumeOf(folder);
        return i ? drives.Volumes()[*i].root : std::string("none");
    };
    EXPECT_EQ(of("/"), "/");
    EXPECT_EQ(of("/home"), "/home");
    EXPECT_EQ(of("/home/ann/docs"), "/home");
    EXPECT_EQ(of("/homework"), "/");  // a prefix of the text, not of the path
    EXPECT_EQ(of("/mnt/nfs/a"), "/mnt/nfs");
    EXPECT_EQ(of("/mnt"), "/");
}

TEST(CaseRule, NamesAreDrawnInLowerCaseOnlyWhereTheVolumeDoesNotPreserveCase) {
    EXPECT_FALSE(core::drawnInLowerCase({true, true}));
    EXPECT_FALSE(core::drawnInLowerCase({true, false}));
    EXPECT_TRUE(core::drawnInLowerCase({false, false}));
    EXPECT_TRUE(core::drawnInLowerCase({false, true}));
}

TEST_F(Browsing, TypingInTheFolderListFindsAPathEntryBeforeASubfolder) {
    fs.addFolder("/home/ann/h-sub");
    build();
    const core::SearchResult r = dirs->Type(U'h', 0);
    ASSERT_TRUE(r.select);
    EXPECT_EQ(dirs->ItemIndex(), 1);  // "home", not "h-sub"
    EXPECT_EQ(fs.calls, 0);           // typing only moves the highlight
}

}  // namespace
