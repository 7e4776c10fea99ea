// SPDX-License-Identifier: MIT
// The floor for listing a folder: one thread reads the folder with getdents64 and sorts the
// names of its regular files by ICU's collation for the locale of LANG (caseless, secondary
// strength, byte order between equals), the least any program must do to show them in order.
// Usage: floor_read_sort <folder>; prints the count.
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unicode/ucol.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct LinuxDirent64 {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

std::string icuLocale() {
    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang)
        lang = std::getenv("LC_COLLATE");
    if (!lang || !*lang)
        lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    l = l.substr(0, l.find_first_of(".@"));
    return l == "C" || l == "POSIX" ? std::string() : l;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return 1;
    std::string bytes;
    std::vector<std::size_t> offsets;
    static char buf[1 << 16];
    while (true) {
        const long n = syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long pos = 0; pos < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buf + pos);
            pos += d->d_reclen;
            if (d->d_type != DT_REG || d->d_name[0] == '.')
                continue;
            offsets.push_back(bytes.size());
            bytes.append(d->d_name, std::strlen(d->d_name) + 1);
        }
    }
    close(fd);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* coll = ucol_open(icuLocale().c_str(), &status);
    if (U_FAILURE(status))
        return 1;
    ucol_setStrength(coll, UCOL_SECONDARY);
    const char* base = bytes.data();
    std::sort(offsets.begin(), offsets.end(), [&](std::size_t a, std::size_t b) {
        UErrorCode s = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(coll, base + a, -1, base + b, -1, &s);
        return r != UCOL_EQUAL ? r == UCOL_LESS : std::strcmp(base + a, base + b) < 0;
    });
    ucol_close(coll);
    std::printf("%zu\n", offsets.size());
    return 0;
}
