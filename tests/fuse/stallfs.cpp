// SPDX-License-Identifier: MIT
// A tiny read-only FUSE file system for the tests of volumes that answer slowly or not at all.
//
//   stallfs MOUNTPOINT [--delay-ms=N] [--dead-flag=PATH] [--root-answers] [FUSE options...]
//
// It holds "file.txt", "program.sh" and the folder "sub" with "inner.txt". Every request is
// answered after N milliseconds; once PATH exists (or at once when PATH is "always"), no request
// is answered any more, as with a network volume whose server has gone silent. Mount it with
// "-o subtype=sshfs" to look like a remote volume. With --root-answers, the attributes of the
// root are always given at once, as a client that still knows the mount point (Wine looks at
// every drive's root whenever it names a path).
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int delayMs = 0;
std::string deadFlag;
bool rootAnswers = false;

// Waits as the volume does: a while, or for ever once it is dead.
void stall() {
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    while (!deadFlag.empty() && (deadFlag == "always" || access(deadFlag.c_str(), F_OK) == 0))
        pause();
}

bool isFolder(const std::string& p) {
    return p == "/" || p == "/sub";
}
bool isFile(const std::string& p) {
    return p == "/file.txt" || p == "/program.sh" || p == "/sub/inner.txt";
}

int getattrOp(const char* path, struct stat* st, fuse_file_info*) {
    const std::string p(path);
    if (!(rootAnswers && p == "/"))
        stall();
    std::memset(st, 0, sizeof *st);
    if (isFolder(p)) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
    } else if (isFile(p)) {
        st->st_mode = S_IFREG | (p == "/program.sh" ? 0755 : 0644);
        st->st_nlink = 1;
        st->st_size = 5;
    } else {
        return -ENOENT;
    }
    return 0;
}

int readdirOp(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    stall();
    const std::string p(path);
    std::vector<std::pair<const char*, mode_t>> names;
    if (p == "/")
        names = {{"file.txt", S_IFREG}, {"program.sh", S_IFREG}, {"sub", S_IFDIR}};
    else if (p == "/sub")
        names = {{"inner.txt", S_IFREG}};
    else
        return -ENOENT;
    fill(buf, ".", nullptr, 0, FUSE_FILL_DIR_PLUS);
    fill(buf, "..", nullptr, 0, FUSE_FILL_DIR_PLUS);
    for (const auto& [name, type] : names) {
        struct stat st {};
        st.st_mode = type | 0755;
        fill(buf, name, &st, 0, FUSE_FILL_DIR_PLUS);
    }
    return 0;
}

int opendirOp(const char* path, fuse_file_info*) {
    stall();
    return isFolder(path) ? 0 : -ENOENT;
}

int accessOp(const char* path, int) {
    stall();
    return isFolder(path) || isFile(path) ? 0 : -ENOENT;
}

int statfsOp(const char*, struct statvfs* st) {
    stall();
    std::memset(st, 0, sizeof *st);
    st->f_bsize = 4096;
    st->f_namemax = 255;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a(argv[i]);
        if (a.rfind("--delay-ms=", 0) == 0)
            delayMs = std::stoi(a.substr(11));
        else if (a.rfind("--dead-flag=", 0) == 0)
            deadFlag = a.substr(12);
        else if (a == "--root-answers")
            rootAnswers = true;
        else
            args.push_back(argv[i]);
    }
    fuse_operations ops{};
    ops.getattr = getattrOp;
    ops.readdir = readdirOp;
    ops.opendir = opendirOp;
    ops.access = accessOp;
    ops.statfs = statfsOp;
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
