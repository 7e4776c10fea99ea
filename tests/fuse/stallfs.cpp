// SPDX-License-Identifier: MIT
// A tiny read-only FUSE file system for the tests of volumes that answer slowly or not at all.
//
//   stallfs MOUNTPOINT [--delay-ms=N] [--dead-flag=PATH] [--many=COUNT] [--names-per-s=R]
//           [FUSE options...]
//
// It holds "file.txt", "program.sh", the folder "sub" with "inner.txt", and the folder "many"
// with COUNT files "f0000001"... (none by default). Every request is answered after N
// milliseconds; the listing of "many" comes at R names a second, in parts (one for each request
// of the kernel), as from a volume that is slow but alive. While PATH exists (for ever when PATH
// is "always"), no request is answered, as with a network volume whose server has gone silent.
// Mount it with "-o subtype=sshfs" to look like a remote volume.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int delayMs = 0;
long namesPerSecond = 0;
long manyCount = 0;
std::string deadFlag;

// "f0000001" for 1: the names of "many", in listing order.
std::string manyName(long i) {
    std::string n = std::to_string(i);
    return "f" + std::string(n.size() < 7 ? 7 - n.size() : 0, '0') + n;
}
bool isManyFile(const std::string& p) {
    if (p.rfind("/many/f", 0) != 0 || p.size() != 14)
        return false;
    const long i = std::strtol(p.c_str() + 7, nullptr, 10);
    return i >= 1 && i <= manyCount && manyName(i) == p.substr(6);
}

// Waits as the volume does: a while, or for ever once it is dead.
void stall() {
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (deadFlag == "always")
        while (true) pause();
    // Silent while PATH exists; answering again once it is removed.
    while (!deadFlag.empty() && access(deadFlag.c_str(), F_OK) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool isFolder(const std::string& p) {
    return p == "/" || p == "/sub" || (p == "/many" && manyCount > 0);
}
bool isFile(const std::string& p) {
    return p == "/file.txt" || p == "/program.sh" || p == "/sub/inner.txt" || isManyFile(p);
}

int getattrOp(const char* path, struct stat* st, fuse_file_info*) {
    stall();
    std::memset(st, 0, sizeof *st);
    const std::string p(path);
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

// The listing of "many" comes in parts, one for each request, from the offset asked for.
int readdirMany(void* buf, fuse_fill_dir_t fill, off_t offset) {
    long given = 0;
    for (long i = offset; i < manyCount + 2; ++i, ++given) {
        struct stat st {};
        st.st_mode = (i < 2 ? S_IFDIR : S_IFREG) | 0644;
        const std::string name = i == 0 ? "." : i == 1 ? ".." : manyName(i - 1);
        if (fill(buf, name.c_str(), &st, i + 1, FUSE_FILL_DIR_PLUS))
            break;
    }
    if (namesPerSecond > 0)  // the part is sent once the time for its names has passed
        std::this_thread::sleep_for(std::chrono::milliseconds(given * 1000 / namesPerSecond));
    return 0;
}

int readdirOp(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, fuse_file_info*,
              fuse_readdir_flags) {
    stall();
    const std::string p(path);
    if (p == "/many" && manyCount > 0)
        return readdirMany(buf, fill, offset);
    std::vector<std::pair<const char*, mode_t>> names;
    if (p == "/") {
        names = {{"file.txt", S_IFREG}, {"program.sh", S_IFREG}, {"sub", S_IFDIR}};
        if (manyCount > 0)
            names.emplace_back("many", S_IFDIR);
    } else if (p == "/sub") {
        names = {{"inner.txt", S_IFREG}};
    } else {
        return -ENOENT;
    }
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
        else if (a.rfind("--names-per-s=", 0) == 0)
            namesPerSecond = std::stol(a.substr(14));
        else if (a.rfind("--many=", 0) == 0)
            manyCount = std::stol(a.substr(7));
        else if (a.rfind("--dead-flag=", 0) == 0)
            deadFlag = a.substr(12);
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
