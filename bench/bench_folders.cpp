// SPDX-License-Identifier: MIT
// Changing to a folder of 100,000 subfolders the way the folder list does (the engine's folder
// list and file list over the system layer's file system: one read in the worker for both lists,
// the sort, the entries) beside `ls -1` in the same folder, and building the volume list from a
// 2,000-line mount table.
#include <dirent.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collation.h"
#include "common.h"
#include "core/browsing.h"
#include "drives.h"
#include "folders.h"
#include "systemfs.h"

namespace {

std::string syntheticMountInfo(int lines) {
    std::string text = "1 0 254:0 / / rw,relatime - ext4 /dev/vda rw\n";
    for (int i = 2; i <= lines; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
            case 0:  // a network share that may hang: never touched while building
                text += n + " 1 0:" + n + " / /net/share" + n + " rw - nfs4 server" + n +
                        ":/export rw\n";
                break;
            case 1:
                text += n + " 1 0:" + n + " / /var/lib/docker/overlay2/" + n +
                        "/merged rw - overlay overlay rw,lowerdir=/l\n";
                break;
            case 2:
                text += n + " 1 0:" + n + " / /run/user/" + n + " rw - tmpfs tmpfs rw\n";
                break;
            default:
                text += n + " 1 8:" + n + " / /media/disk\\040" + n + " rw - ext4 /dev/sd" + n +
                        " rw\n";
        }
    }
    return text;
}

// What the worker and its caller do for a change of folder, all in this process: open, list
// into the sorted tables, the volume's type, enter, read the folder back.
std::size_t readInProcess(const std::string& folder) {
    sys::NameTable files, folders;
    const auto fileOrder = sys::sortWhileFilling(files);
    const auto folderOrder = sys::sortWhileFilling(folders);
    DIR* d = opendir(folder.c_str());
    if (!d)
        return 0;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        if (e->d_type == DT_DIR)
            folders.add(e->d_name);
        else
            files.add(e->d_name);
    }
    fileOrder->more();
    folderOrder->more();
    struct statfs fs {};
    fstatfs(dirfd(d), &fs);
    const bool entered = fchdir(dirfd(d)) == 0;
    closedir(d);
    fileOrder->finish();
    folderOrder->finish();
    char back[4096];
    return entered && getcwd(back, sizeof back) ? files.size() + folders.size() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the program's way of waiting for the worker
    std::setlocale(LC_NUMERIC, "C");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* lang = std::getenv("LANG");
    std::printf("locale: %s\n", lang ? lang : "(unset)");
    {
        bench::Folder folder("folders");
        bench::makeFolders(folder.path(), 100000);
        bench::Folder empty("folders-empty");
        if (chdir(empty.path().c_str()) != 0)
            return 1;
        core::FileList files(sys::fileSystem());
        core::FolderList list(sys::fileSystem());
        list.SetFileList(&files);
        list.Create();
        // Each round comes from the empty folder, so that the folder is really changed.
        std::vector<double> rounds;
        for (int r = 0; r < 7; ++r) {
            list.SetDirectory(empty.path());
            rounds.push_back(bench::timeMs(1, [&] { list.SetDirectory(folder.path()); }));
            if (list.Items().size() < 100000)
                std::printf("short listing!\n");
        }
        list.SetDirectory(empty.path());  // before the folder goes
        const double rebuild = bench::median(rounds);
        const double ls =
            bench::timeMs(7, [&] { bench::shell("ls -1 >/dev/null", folder.path()); });
        std::printf(
            "folder list, 100,000 subfolders: change of folder %.1f ms, ls -1 %.1f ms, ratio %.2f "
            "(goal: 0.5 at most)\n",
            rebuild, ls, rebuild / ls);
    }
    {
        // The worker's cost on the normal path: 1,000 changes between two small folders.
        bench::Folder a("changes-a"), b("changes-b");
        bench::makeFiles(a.path(), 50);
        bench::makeFiles(b.path(), 50);
        const double worker = bench::timeMs(5, [&] {
            for (int i = 0; i < 1000; ++i) sys::readFolder(i % 2 ? a.path() : b.path(), {});
        });
        const double inProcess = bench::timeMs(5, [&] {
            for (int i = 0; i < 1000; ++i) readInProcess(i % 2 ? a.path() : b.path());
        });
        std::printf(
            "1,000 changes of folder (50 files): through the worker %.1f ms, the same read "
            "in-process %.1f ms, ratio %.2f\n",
            worker, inProcess, worker / inProcess);
    }
    {
        const std::string text = syntheticMountInfo(2000);
        int remoteProbes = 0;
        sys::DriveProbe probe = sys::linuxDriveProbe();
        const auto counting = [&](auto inner) {
            return [&remoteProbes, inner](const sys::MountEntry& m) {
                if (m.fsType == "nfs4")
                    ++remoteProbes;
                return inner(m);
            };
        };
        probe.isRemovable = counting(probe.isRemovable);
        probe.isReachableFolder = counting(probe.isReachableFolder);
        probe.label = counting(probe.label);
        std::size_t count = 0;
        const double build = bench::timeMs(
            9, [&] { count = sys::drivesFromMounts(sys::parseMountInfo(text), probe).size(); });
        std::printf(
            "volume list, 2,000 mounts: %.2f ms, %.3f ms per 100 mounts (goal: under 1), "
            "%zu drives, %d calls on remote mounts (goal: 0)\n",
            build, build / 20.0, count, remoteProbes);
    }
    return 0;
}
