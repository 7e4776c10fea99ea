#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "drives.h"
#include "errors.h"
#include "folders.h"

namespace sys {

Path currentFolder() {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd)
        raiseError(errno);
    return Path(cwd.get());
}

void setCurrentFolder(const Path& folder) {
    if (folder.find('\0') != Path::npos)
        raiseError(EINVAL);
    if (chdir(folder.c_str()) != 0)
        raiseError(errno);
    rememberDriveFolder(currentFolder());
}

bool folderExists(const Path& folder) {
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void checkFolderEnterable(const Path& folder) {
    if (folder.find('\0') != Path::npos)
        raiseError(EINVAL);
    const int here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (here < 0)
        raiseError(errno);
    const int rc = chdir(folder.c_str());
    const int err = errno;
    const int back = fchdir(here);
    close(here);
    if (rc != 0)
        raiseError(err);
    if (back != 0)
        raiseError(errno);
}

namespace {

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Wildcard match with "*" (any run) and "?" (one byte), ASCII case folded, backtracking to the
// last "*" on a mismatch.
bool matchWildcard(std::string_view name, std::string_view pat) {
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || foldAscii(pat[p]) == foldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

bool matchesPattern(std::string_view name, std::string_view pat) {
    if (pat.empty())
        return false;
    if (matchWildcard(name, pat))
        return true;
    // "stem.*" also matches a name without a dot that matches "stem".
    if (pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return matchWildcard(name, pat.substr(0, pat.size() - 2));
    return false;
}

enum class Want { Files, Folders };

// Type of a directory entry, following a symbolic link; DT_UNKNOWN when it resolves to nothing.
unsigned char entryType(int dirfd, const dirent64* e) {
    unsigned char type = e->d_type;
    struct stat st {};
    if (type == DT_UNKNOWN) {
        if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return DT_UNKNOWN;
        type = static_cast<unsigned char>(IFTODT(st.st_mode));
    }
    if (type == DT_LNK) {
        if (fstatat(dirfd, e->d_name, &st, 0) != 0)
            return DT_UNKNOWN;
        type = static_cast<unsigned char>(IFTODT(st.st_mode));
    }
    return type;
}

template <class Accept>
NameTable listEntries(const Path& folder, Want want, Accept accept,
                      const std::function<void()>& onMany) {
    NameTable out;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return out;
    struct CloseDir {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, CloseDir> dir(fdopendir(fd));
    if (!dir) {
        close(fd);
        return out;
    }
    const unsigned char wanted = want == Want::Files ? DT_REG : DT_DIR;
    while (const dirent64* e = readdir64(dir.get())) {
        std::string_view name(e->d_name);
        if (name.front() == '.')
            continue;  // hidden, "." and ".."
        if (!accept(name))
            continue;
        if (entryType(fd, e) != wanted)
            continue;
        out.add(name);
        if (out.size() == 101 && onMany)
            onMany();
    }
    return out;
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
    while (true) {
        const std::size_t semi = mask.find(';');
        std::string_view pat = mask.substr(0, semi);
        while (!pat.empty() && pat.front() == ' ') pat.remove_prefix(1);
        while (!pat.empty() && pat.back() == ' ') pat.remove_suffix(1);
        if (matchesPattern(name, pat))
            return true;
        if (semi == std::string_view::npos)
            return false;
        mask.remove_prefix(semi + 1);
    }
}

NameTable listFiles(const Path& folder, std::string_view mask,
                    const std::function<void()>& onMany) {
    const bool all = mask == "*.*" || mask == "*";
    return listEntries(
        folder, Want::Files, [&](std::string_view n) { return all || matchesMask(n, mask); },
        onMany);
}

NameTable listFolders(const Path& folder) {
    return listEntries(folder, Want::Folders, [](std::string_view) { return true; }, {});
}

}  // namespace sys
