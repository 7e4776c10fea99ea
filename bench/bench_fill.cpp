// SPDX-License-Identifier: MIT
// Filling the file list the way a change of folder does: the engine's folder list linked to the
// program's TFileListBox, over the system layer's file system (one read in the worker, the sort,
// the list's model), for folders of 10,000, 100,000 and 1,000,000 files made for the run, beside
// `ls -1` on the same folder (which sorts by the locale's collation too); the memory the list
// keeps beyond the names, resident after the fill and at its peak; and, at 10,000 files, the cost
// of the worker: the same read done in this process beside it. In-process figures: the paint is
// not in them (bench_outside measures from outside).
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "collation.h"
#include "common.h"
#include "core/browsing.h"
#include "filelistbox.h"
#include "folders.h"
#include "systemfs.h"

namespace {

// VmRSS and VmHWM of this process, in bytes.
std::pair<double, double> residentAndPeak() {
    std::ifstream in("/proc/self/status");
    std::string line;
    double rss = 0, hwm = 0;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::stod(line.substr(6)) * 1024;
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::stod(line.substr(6)) * 1024;
    }
    return {rss, hwm};
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What one read through the system layer gives of a folder's files, entering it.
sys::NameTable readFiles(const std::string& folder) {
    core::ReadRequest request;
    request.folders = false;
    return std::move(sys::fileSystem().enter(folder, request).files);
}

// The same read without the worker: enter, enumerate, type the links, sort the same way.
sys::NameTable readHere(const std::string& folder) {
    sys::NameTable names;
    const auto order = sys::sortWhileFilling(names);
    if (chdir(folder.c_str()) != 0)
        return names;
    DIR* d = opendir(".");
    if (!d)
        return names;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            if (fstatat(dirfd(d), e->d_name, &st, 0) != 0)
                continue;
            type = static_cast<unsigned char>(IFTODT(st.st_mode));
        }
        if (type == DT_REG) {
            names.add(e->d_name);
            order->more();
        }
    }
    closedir(d);
    char buf[4096];
    if (!getcwd(buf, sizeof buf))
        return names;
    order->finish();
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* lang = std::getenv("LANG");
    std::printf("locale: %s\n", lang ? lang : "(unset)");
    std::printf("%10s %10s %10s %7s %6s %18s %18s\n", "files", "fill ms", "ls -1 ms", "ratio",
                "goal", "resident B/entry", "peak B/entry");
    std::setlocale(LC_NUMERIC, "C");
    // Sizes may be given on the command line; by default 10,000, 100,000 and 1,000,000.
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    // The window's chain: the folder list reads both lists and hands the files to the file list.
    bench::Folder empty("fill-empty");
    if (chdir(empty.path().c_str()) != 0)
        return 1;
    TFileListBox list;
    list.resize(353, 161);
    core::FolderList folders(sys::fileSystem());
    folders.SetFileList(&list.Engine());
    list.CreateWnd();
    folders.Create();
    for (std::size_t n : sizes) {
        bench::Folder folder("fill-" + std::to_string(n));
        bench::makeFiles(folder.path(), n);
        const int runs = n >= 1000000 ? 3 : 7;

        // Memory first, from an empty list: what stays beyond the names, and the peak.
        folders.SetDirectory(empty.path());
        malloc_trim(0);
        resetPeak();
        const auto [rss0, hwm0] = residentAndPeak();
        folders.SetDirectory(folder.path());
        const auto [rss1, hwm1] = residentAndPeak();
        std::size_t nameBytes = 0;
        {
            // Every name, in the order of a sort of the whole table at once.
            const sys::NameTable& names = list.Engine().Items();
            nameBytes = names.nameBytes() - names.size();  // without the terminators
            sys::NameTable whole;
            const auto order = sys::sortWhileFilling(whole);
            for (std::size_t i = 0; i < names.size(); ++i) whole.add(names[i]);
            order->more();
            order->finish();
            bool same = names.size() == n;
            for (std::size_t i = 0; same && i < names.size(); ++i) same = names[i] == whole[i];
            if (!same)
                std::printf("%zu files: the list is not complete and in order!\n", n);
        }
        const double perEntryRss =
            (rss1 - rss0 - static_cast<double>(nameBytes)) / static_cast<double>(n);
        const double perEntryPeak =
            (hwm1 - rss0 - static_cast<double>(nameBytes)) / static_cast<double>(n);

        // Each round comes from the empty folder, so that the folder is really changed.
        std::vector<double> fills;
        for (int r = 0; r < runs; ++r) {
            folders.SetDirectory(empty.path());
            fills.push_back(bench::timeMs(1, [&] { folders.SetDirectory(folder.path()); }));
        }
        const double fill = bench::median(fills);
        const double ls =
            bench::timeMs(runs, [&] { bench::shell("ls -1 >/dev/null", folder.path()); });
        const double goal = n >= 1000000 ? 0.4 : 0.5;
        std::printf("%10zu %10.1f %10.1f %7.2f %6.2f %18.1f %18.1f\n", n, fill, ls, fill / ls, goal,
                    perEntryRss, perEntryPeak);

        if (n == 10000) {
            // The worker's cost on the normal path, in alternating rounds.
            std::vector<double> worker, here;
            for (int round = 0; round < 21; ++round) {
                worker.push_back(bench::timeMs(1, [&] { readFiles(folder.path()); }));
                here.push_back(bench::timeMs(1, [&] { readHere(folder.path()); }));
            }
            const double w = bench::median(worker), h = bench::median(here);
            const double trip = bench::timeMs(21, [&] { sys::setCurrentFolder(folder.path()); });
            std::printf("one round trip to the worker (entering a folder, no listing): %.3f ms\n",
                        trip);
            std::printf(
                "entering 10,000 files: with the worker %.2f ms, in this process %.2f ms, ratio "
                "%.3f (goal: 1.05 at most)\n",
                w, h, w / h);
        }
        if (n == 1000000) {
            // The list over a million rows: shown, a jump to the end and back (a keystroke in
            // it is timed from outside: bench_outside keys).
            const double attach = bench::timeMs(1, [&] {
                list.show();
                QApplication::processEvents();
            });
            const double scroll = bench::timeMs(3, [&] {
                list.scrollToBottom();
                QApplication::processEvents();
                list.scrollToTop();
                QApplication::processEvents();
            });
            std::printf("1,000,000 rows: show %.1f ms, scroll to end and back %.1f ms\n", attach,
                        scroll);
            list.hide();
        }
        folders.SetDirectory(empty.path());  // before the folder goes
    }
    if (chdir("/") != 0)
        return 1;
    return 0;
}
