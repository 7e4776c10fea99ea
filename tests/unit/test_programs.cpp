// SPDX-License-Identifier: MIT
// What the shell starts as a program and what it opens as a document, on real files: only a
// regular file that this user may execute where it lies, and whose first bytes say how it runs
// (an ELF header, or "#!"), is started; everything else goes to the application for its type.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "folders.h"
#include "shell.h"
#include "support/fixture.h"

namespace {

std::string elfImage() {
    std::ifstream in("/bin/true", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeMode(const std::string& path, const std::string& content, mode_t mode) {
    fixture::writeFile(path, content);
    if (chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("chmod " + path);
}

}  // namespace

TEST(IsProgram, ByTheFileItselfAndItsExecuteBit) {
    fixture::TempDir d;
    const std::string elf = elfImage();
    ASSERT_GT(elf.size(), 4u);
    ASSERT_EQ(elf.compare(0, 4,
                          "\x7f"
                          "ELF"),
              0);

    writeMode(d / "elf", elf, 0755);
    writeMode(d / "script", "#!/bin/sh\necho ran\n", 0755);
    writeMode(d / "owner-only", "#!/bin/sh\n", 0700);
    writeMode(d / "text without interpreter", "echo ran\n", 0755);  // would need a guess at sh
    writeMode(d / "elf without x", elf, 0644);
    writeMode(d / "script without x", "#!/bin/sh\n", 0644);
    writeMode(d / "empty with x", "", 0755);
    writeMode(d / "one byte", "#", 0755);
    fixture::makeFifo(d / "fifo with x");  // opening it must not wait for a writer
    ASSERT_EQ(chmod((d / "fifo with x").c_str(), 0755), 0);
    fixture::makeDir(d / "folder");
    fixture::makeLink("elf", d / "link to elf");
    fixture::makeLink(d / "script", d / "absolute link to script");
    fixture::makeLink("elf without x", d / "link to elf without x");
    fixture::makeLink("nowhere", d / "dangling");

    const struct {
        const char* name;
        bool program;
    } cases[] = {
        {"elf", true},
        {"script", true},
        {"owner-only", true},  // this user owns it
        {"text without interpreter", false},
        {"elf without x", false},
        {"script without x", false},
        {"empty with x", false},
        {"one byte", false},
        {"fifo with x", false},
        {"folder", false},
        {"link to elf", true},  // a link counts as what it leads to
        {"absolute link to script", true},
        {"link to elf without x", false},
        {"dangling", false},
        {"missing", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sys::isProgram(d / c.name), c.program) << c.name;
}

// Execute permission is this user's: root may run what carries any execute bit, but another
// user not what only its owner may run.
TEST(IsProgram, ThePermissionIsTheUsersOwn) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to check the case as another user (nobody)";
    fixture::TempDir d;
    writeMode(d / "owner-only", "#!/bin/sh\n", 0744);
    writeMode(d / "for all", "#!/bin/sh\n", 0755);
    EXPECT_TRUE(sys::isProgram(d / "owner-only"));
    const int status = fixture::runAsNobody([&] {
        return (sys::isProgram(d / "owner-only") ? 1 : 0) | (sys::isProgram(d / "for all") ? 0 : 2);
    });
    EXPECT_EQ(status, 0) << "1: ran the owner's program; 2: refused one anyone may run";
}

// On a volume mounted noexec nothing can be started, whatever its bits: such files are opened.
TEST(IsProgram, NothingOnANoexecMountRuns) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a tmpfs with noexec";
    fixture::TempDir d;
    const std::string point = d / "noexec";
    fixture::makeDir(point);
    if (mount("launch-test", point.c_str(), "tmpfs", MS_NOEXEC, "size=4m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const struct Unmount {
        std::string point;
        ~Unmount() { umount2(point.c_str(), MNT_DETACH); }
    } unmount{point};
    writeMode(point + "/elf", elfImage(), 0755);
    writeMode(point + "/script", "#!/bin/sh\n", 0755);
    fixture::makeLink(point + "/elf", d / "link into noexec");
    writeMode(d / "elf", elfImage(), 0755);
    fixture::makeLink(d / "elf", point + "/link out of noexec");

    EXPECT_FALSE(sys::isProgram(point + "/elf"));
    EXPECT_FALSE(sys::isProgram(point + "/script"));
    EXPECT_FALSE(sys::isProgram(d / "link into noexec"));
    EXPECT_TRUE(sys::isProgram(point + "/link out of noexec"));  // the target's mount counts
}

// A file of the folder on show is looked at and started through the process's current folder:
// once the folder's path names another folder (moved away, a link put in its place), the facts
// say so, and the program started is still the one shown, never the other folder's.
TEST(OpenThroughTheFolderOnShow, AFolderReplacedUnderItsNameIsToldAndNeverOpened) {
    fixture::TempDir d;
    fixture::makeDir(d / "shown");
    fixture::makeDir(d / "other");
    writeMode(d / "shown/run.sh", "#!/bin/sh\n: > '" + (d / "ran-shown") + "'\n", 0755);
    writeMode(d / "other/run.sh", "#!/bin/sh\n: > '" + (d / "ran-other") + "'\n", 0755);
    sys::setCurrentFolder(d / "shown");
    const std::string file = d / "shown/run.sh";
    EXPECT_FALSE(sys::inspectFile(file).moved);
    EXPECT_TRUE(sys::isProgram(file));

    std::filesystem::rename(d / "shown", d / "shown.old");
    std::filesystem::create_directory_symlink(d / "other", d / "shown");
    const sys::FileFacts facts = sys::inspectFile(file);
    EXPECT_TRUE(facts.moved);
    EXPECT_TRUE(facts.executable);
    EXPECT_EQ(sys::startProgram(file, ""), 0);
    const std::string ran = d / "ran-shown";
    for (int i = 0; i < 500 && !std::filesystem::exists(ran); ++i) usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(ran)) << "the program shown did not run";
    EXPECT_FALSE(std::filesystem::exists(d / "ran-other")) << "another folder's program ran";
    EXPECT_EQ(chdir("/"), 0);
}

// A program that cannot be started tells why, as the system says it.
TEST(OpenThroughTheFolderOnShow, AProgramThatCannotStartGivesItsError) {
    fixture::TempDir d;
    writeMode(d / "no-interpreter", "#!/nonexistent/interpreter\n", 0755);
    EXPECT_EQ(sys::startProgram(d / "no-interpreter", ""), ENOENT);
    EXPECT_EQ(sys::startProgram(d / "no-interpreter", d / "missing"), ENOENT);
}
