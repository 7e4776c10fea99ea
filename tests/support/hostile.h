// SPDX-License-Identifier: MIT
// A folder tree like the ones a stranger's disk or stick can hold.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace fixture {

// Names that are not valid UTF-8, that hold shell syntax or control characters, or that are
// as long as a name may be.
inline std::vector<std::string> hostileNames() {
    return {
        "caf\xE9.tst",                     // Latin-1
        "\xCF\xF0\xE8\xE2\xE5\xF2.tst",    // Windows-1251
        "\x80\x81 lone continuation.tst",  // stray UTF-8 continuation bytes
        "new\nline.tst",
        "tab\there.tst",
        "it's \"quoted\".tst",
        "$(touch pwned).tst",
        "`id`.tst",
        "-rf.tst",
        "trailing space .tst",
        "\xE2\x80\xAE"  // NOLINT(bugprone-suspicious-missing-comma): ends the \x escape
        "txt.exe.tst",  // right-to-left override
        "e\xCC\x81"
        "combining.tst",
        "\xF0\x9F\x98\x80 emoji.tst",
        std::string(251, 'L') + ".tst",  // 255 bytes
    };
}

struct HostileTree {
    std::string root;
    std::string closed;       // no permission for anyone but its owner
    std::string deep;         // a path close to PATH_MAX
    std::string manyFiles;    // 100,000 files
    std::string manyFolders;  // 100,000 subfolders
};

inline HostileTree buildHostileTree(const std::string& root, bool large) {
    HostileTree t{root, root + "/closed", "", root + "/many files", root + "/many folders"};
    makeDir(root + "/names");
    for (const auto& n : hostileNames()) {
        writeFile(root + "/names/" + n, "data");
        makeDir(root + "/names/dir " + n.substr(0, 40));
    }
    makeDir(root + "/special");
    makeFifo(root + "/special/fifo");
    makeSocket(root + "/special/socket");
    if (geteuid() == 0)
        mknod((root + "/special/null-device").c_str(), S_IFCHR | 0666, makedev(1, 3));
    makeLink("loop-b", root + "/special/loop-a");
    makeLink("loop-a", root + "/special/loop-b");
    makeLink("vanished", root + "/special/dangling");
    makeLink("../names", root + "/special/link-to-folder");
    writeFile(root + "/special/plain.tst", "data");

    makeDir(t.closed);
    writeFile(t.closed + "/secret.tst");
    chmod(t.closed.c_str(), 0700);

    t.deep = root + "/deep";
    makeDir(t.deep);
    while (t.deep.size() < 3900) {
        t.deep += "/" + std::string(200, 'd');
        makeDir(t.deep);
    }
    writeFile(t.deep + "/bottom.tst");

    makeDir(t.manyFiles);
    makeDir(t.manyFolders);
    const std::size_t n = large ? 100000 : 2000;
    const int files = open(t.manyFiles.c_str(), O_RDONLY | O_DIRECTORY);
    const int folders = open(t.manyFolders.c_str(), O_RDONLY | O_DIRECTORY);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = "item " + std::to_string(i * 7919 % 1000003) + ".tst";
        close(openat(files, name.c_str(), O_WRONLY | O_CREAT, 0644));
        mkdirat(folders, name.c_str(), 0755);
    }
    close(files);
    close(folders);
    makeDir(root + "/doomed");  // deleted or renamed while it is on show
    writeFile(root + "/doomed/last.tst");
    return t;
}

}  // namespace fixture
