// SPDX-License-Identifier: MIT
// Seeded random use of the real window on a hostile folder tree: clicks, double-clicks and keys
// across the four controls and the message boxes, with opened files going to a recording
// handler. After every step the program must be alive and consistent: the folder on show is the
// process's current folder in every control, no child is left a zombie, memory stays bounded.
// A failure prints the seed and the step; LAUNCH_SEED=<seed> replays it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <set>

#include "Unit1.h"
#include "application.h"
#include "shell.h"
#include "support/boxes.h"
#include "support/hostile.h"
#include "support/wait.h"

namespace {

std::string processFolder() {
    std::string link(8192, '\0');
    const ssize_t n = readlink("/proc/self/cwd", link.data(), link.size());
    link.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::string deleted = " (deleted)";
    if (link.size() > deleted.size() &&
        link.compare(link.size() - deleted.size(), deleted.size(), deleted) == 0)
        link.resize(link.size() - deleted.size());
    return link;
}

std::vector<int> zombieChildren() {
    std::vector<int> found;
    for (const auto& [pid, state] : fixture::childProcesses())
        if (state == 'Z')
            found.push_back(pid);
    return found;
}

// Whether the process's current folder lies on a volume that is no longer mounted: another run
// on this machine lazily unmounted a volume the drive selector led into. The process stays in the
// detached folder, which no longer has a path, while the mount point's path names the folder
// underneath.
bool currentFolderUnmounted() {
    struct stat here {};
    if (stat(".", &here) != 0)
        return false;
    std::ifstream mountinfo("/proc/self/mountinfo");
    for (std::string line; std::getline(mountinfo, line);) {
        unsigned major = 0, minor = 0;
        if (std::sscanf(line.c_str(), "%*d %*d %u:%u", &major, &minor) == 2 &&
            makedev(major, minor) == here.st_dev)
            return false;
    }
    return true;
}

long residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024L * 1024);
}

// Whether opening a file must end at the test's handler: a regular file (after links) of its
// type, "*.tst", that is not started as a program. GIO takes any empty file for plain text,
// whatever its name, and the test's desktop has no application for that.
bool reachesTheHandler(const std::string& path) {
    struct stat st {};
    const std::string suffix = ".tst";
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
           path.size() > suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           !sys::isProgram(path);
}

}  // namespace

extern std::string gTreeRoot;
extern std::string gRecordLog;

TEST(RandomUse, StaysAliveAndConsistent) {
    const char* seedText = std::getenv("LAUNCH_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                   : static_cast<unsigned>(std::random_device{}());
    const char* stepsText = std::getenv("LAUNCH_STEPS");
    const int steps = stepsText ? std::atoi(stepsText) : 400;
    std::printf("random use: seed %u (replay with LAUNCH_SEED=%u), %d steps\n", seed, seed, steps);
    std::fflush(stdout);  // still shown when the run ends in a crash
    std::mt19937 rng(seed);
    const auto chance = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    BoxAnswerer boxes([&](const SeenBox& box) {
        return box.caption == QStringLiteral("Ты уже закончил?") && chance(3) == 0
                   ? QMessageBox::Yes
               : box.caption == QStringLiteral("Ты уже закончил?") ? QMessageBox::No
                                                                   : QMessageBox::Ok;
    });
    ASSERT_EQ(chdir((gTreeRoot + "/names").c_str()), 0);
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
    std::multiset<std::string> opened;    // paths handed to the shell
    std::multiset<std::string> expected;  // of those, the ones the handler must get
    const auto started = std::chrono::steady_clock::now();

    for (int step = 0; step < steps; ++step) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120))
            break;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
        if (!form->isVisible()) {  // a Yes to the close question: start afresh, as a new
            form.reset();          // process would, from a folder that exists
            ASSERT_EQ(chdir((gTreeRoot + "/names").c_str()), 0);
            form = std::make_unique<TForm1>(nullptr);
        }
        TDirectoryListBox& dirs = *form->DirectoryListBox1;
        TFileListBox& files = *form->FileListBox1;
        const auto rowPoint = [](QAbstractItemView& view, int row) {
            const QRect r = view.visualRect(view.model()->index(row, 0));
            return r.isValid() ? r.center() : QPoint(10, 10);
        };
        const int action = chance(12);
        try {
            switch (action) {
                case 0:
                case 1: {  // walk: highlight an entry of the folder list and enter it
                    const int row = chance(static_cast<int>(dirs.Entries().size()));
                    dirs.SetItemIndex(row);
                    if (chance(2))
                        QTest::keyClick(&dirs, Qt::Key_Return);
                    else
                        QTest::mouseDClick(dirs.viewport(), Qt::LeftButton, {},
                                           rowPoint(dirs, row));
                    break;
                }
                case 2: {
                    static const Qt::Key keys[] = {Qt::Key_Up,  Qt::Key_Down,     Qt::Key_Home,
                                                   Qt::Key_End, Qt::Key_PageDown, Qt::Key_A,
                                                   Qt::Key_D,   Qt::Key_Backspace};
                    QTest::keyClick(&dirs, keys[chance(8)]);
                    break;
                }
                case 3:
                case 4:
                    if (files.Count() > 0) {
                        const int row = chance(static_cast<int>(files.Count()));
                        files.scrollTo(files.model()->index(row, 0));
                        QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                                          rowPoint(files, row));
                    }
                    break;
                case 5: {
                    static const Qt::Key keys[] = {Qt::Key_Down,   Qt::Key_Up,     Qt::Key_End,
                                                   Qt::Key_C,      Qt::Key_Dollar, Qt::Key_Return,
                                                   Qt::Key_Escape, Qt::Key_I};
                    QTest::keyClick(&files, keys[chance(8)]);
                    break;
                }
                case 6:
                case 7: {  // open: a double-click in the file list, or "Run"
                    // (a double-click's first click selects). Only inside the tree: elsewhere a
                    // random file could be a program of the machine's.
                    if (files.Directory().rfind(gTreeRoot, 0) != 0) {
                        static const char* places[] = {
                            "/names",      "/special",      "/closed", "/deep",
                            "/many files", "/many folders", "/doomed", ""};
                        guarded([&] { dirs.SetDirectory(gTreeRoot + places[chance(8)]); });
                        break;
                    }
                    if (chance(2))
                        QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
                    else
                        QTest::mouseClick(form->Button1, Qt::LeftButton);
                    const std::string path = files.FileName();  // what was opened
                    if (!path.empty()) {
                        opened.insert(path);
                        if (reachesTheHandler(path))
                            expected.insert(path);
                    }
                    break;
                }
                case 8: {
                    auto& drives = *form->DriveComboBox1;
                    const int i = chance(drives.count());
                    drives.setCurrentIndex(i);
                    emit drives.activated(i);
                    break;
                }
                case 9:
                    QTest::keyClick(
                        QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        chance(2) ? Qt::Key_Tab : Qt::Key_Right);
                    break;
                case 10:
                    form->close();
                    break;
                case 11: {  // the folder on show, or one on the way, goes away or is renamed
                    const std::string doomed = gTreeRoot + "/doomed", moved = gTreeRoot + "/moved";
                    if (chance(2)) {
                        if (rename(doomed.c_str(), moved.c_str()) != 0)
                            rename(moved.c_str(), doomed.c_str());
                    } else if (std::filesystem::exists(doomed)) {
                        std::filesystem::remove_all(doomed);
                    } else {
                        fixture::makeDir(doomed);
                    }
                    break;
                }
            }
            QTest::qWait(chance(4) == 0 ? 30 : 2);
        } catch (const std::exception& e) {  // in the program, the application's guard shows it
            FAIL() << "action " << action << " let an exception escape: " << e.what();
        }
        if (!form->isVisible())
            continue;
        // The folder on show is the process's folder. Its path may have gone stale only when the
        // folder itself was renamed, deleted or unmounted underneath (the process stays in it, by
        // identity): this run's own doomed folders, or a folder of another run on this machine (a
        // volume it mounted, say) that the drive selector led into and that has gone since.
        const std::string shown = form->DirectoryListBox1->Directory();
        ASSERT_EQ(form->FileListBox1->Directory(), shown);
        std::error_code gone;
        const bool movedUnderneath =
            shown.rfind(gTreeRoot + "/doomed", 0) == 0 ||
            shown.rfind(gTreeRoot + "/moved", 0) == 0 ||
            (shown.rfind(gTreeRoot, 0) != 0 &&
             (!std::filesystem::exists(shown, gone) || currentFolderUnmounted()));
        if (!movedUnderneath) {
            ASSERT_EQ(shown, processFolder());
        }
        ASSERT_EQ(zombieChildren(), std::vector<int>{});
        ASSERT_LT(residentMiB(), 1024);
    }
    form->AllowClose();
    form.reset();

    // Every regular ".tst" file opened reaches the handler, once per request, with its exact
    // bytes; nothing else does (files of other types are reported by the shell). The handlers
    // start on their own time, slowly on a loaded machine: wait until the expected ones are in.
    const auto recorded = [] {
        std::multiset<std::string> paths;
        std::ifstream log(gRecordLog);
        for (std::string line; std::getline(log, line);) {
            const std::string hex = line.substr(0, line.find(' '));
            std::string path;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                path.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            paths.insert(path);
        }
        return paths;
    };
    const auto containsAll = [](const std::multiset<std::string>& have,
                                const std::multiset<std::string>& want) {
        return std::includes(have.begin(), have.end(), want.begin(), want.end());
    };
    const auto missing = [&] {
        const std::multiset<std::string> have = recorded();
        std::string out;
        std::vector<std::string> diff;
        std::set_difference(expected.begin(), expected.end(), have.begin(), have.end(),
                            std::back_inserter(diff));
        for (const std::string& path : diff)
            out += "\n  " + QByteArray::fromStdString(path).toPercentEncoding("/ ").toStdString();
        return out;
    };
    EXPECT_TRUE(waitUntil([&] { return containsAll(recorded(), expected); }, 60000))
        << "requests that never reached the handler:" << missing();
    const std::multiset<std::string> records = recorded();
    EXPECT_TRUE(containsAll(expected, records)) << "the handler got requests nobody made";
    for (const std::string& path : records)
        EXPECT_TRUE(opened.count(path)) << "the handler got a path nobody opened: " << path;
    std::printf(
        "random use: %zu open requests, %zu reached the handler, %zu message boxes answered\n",
        opened.size(), records.size(), boxes.seen().size());
}
