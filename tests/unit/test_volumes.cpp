// SPDX-License-Identifier: MIT
// Folder calls on a FUSE volume that answers slowly or not at all (the test's own file system,
// mounted like a network share): a deadline instead of a freeze, and one stuck worker at most.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors.h"
#include "folders.h"
#include "support/fixture.h"

namespace {

bool isMounted(const std::string& point) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.find(" " + point + " ") != std::string::npos)
            return true;
    return false;
}

std::vector<pid_t> ownChildren() {
    std::vector<pid_t> found;
    for (const auto& [pid, state] : fixture::childProcesses()) found.push_back(pid);
    return found;
}

// A fresh folder of its own for the test's volumes.
class VolumeDir {
  public:
    VolumeDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "launch-volume-XXXXXX");
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~VolumeDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A volume of the test file system under a fresh folder, unmounted at the end.
class Volume {
  public:
    Volume(const VolumeDir& dir, const std::string& options)
        : Volume(dir, std::vector<std::string>{options}) {}
    Volume(const VolumeDir& dir, std::vector<std::string> options,
           const std::string& name = "volume")
        : point_(dir / name) {
        fixture::makeDir(point_);
        std::vector<std::string> args = {LAUNCH_STALLFS, point_, "-f", "-o",
                                         "fsname=server:/export,subtype=sshfs"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        server_ = fork();
        if (server_ == 0) {
            execv(LAUNCH_STALLFS, argv.data());
            _exit(127);
        }
        for (int i = 0; i < 500 && !isMounted(point_); ++i) usleep(10000);
    }
    ~Volume() {
        kill(server_, SIGKILL);  // whatever still waits on it fails now
        waitpid(server_, nullptr, 0);
        umount2(point_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return isMounted(point_); }
    const std::string& path() const { return point_; }

  private:
    std::string point_;
    pid_t server_ = -1;
};

class VolumeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to mount volumes";
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "kernel: no /dev/fuse";
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
    VolumeDir dir_;
};

std::vector<std::string> namesOf(const sys::NameTable& t) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < t.size(); ++i) v.emplace_back(t[i]);
    std::sort(v.begin(), v.end());
    return v;
}

// The child of the memory test: reads the big folder under an address-space limit of 8 MiB above
// what the process uses, then without it, and ends with what it found.
#if !defined(__SANITIZE_ADDRESS__)
[[noreturn]] void readUnderTightMemory(const std::string& volume) {
    int result = 0;
    try {
        sys::setCurrentFolder(volume);
        rlimit old{};
        getrlimit(RLIMIT_AS, &old);
        std::ifstream status("/proc/self/status");
        std::string line;
        long vmKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                vmKb = std::stol(line.substr(7));
        rlimit tight = old;
        tight.rlim_cur = static_cast<rlim_t>(vmKb + 8L * 1024) * 1024;
        setrlimit(RLIMIT_AS, &tight);
        try {
            sys::readFolder(volume + "/many", {});
            result |= 1;  // read a million names in 8 MiB
        } catch (const std::bad_alloc&) {
        }
        if (sys::currentFolder() != volume)
            result |= 2;
        setrlimit(RLIMIT_AS, &old);
        if (sys::readFolder(volume + "/many", {}).files.size() != 1000000u)
            result |= 4;
    } catch (...) {
        result |= 8;
    }
    _exit(result);
}

const bool tightMemoryChild = [] {
    if (const char* volume = std::getenv("LAUNCH_TIGHT_MEMORY_VOLUME"))
        readUnderTightMemory(volume);
    return false;
}();
#endif

}  // namespace

TEST_F(VolumeTest, AVolumeThatNeverAnswersTimesOutOnceAndThenFailsAtOnce) {
    Volume volume(dir_, "--dead-flag=always");
    ASSERT_TRUE(volume.mounted());
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            sys::readFolder(volume.path() + "/sub", {});
            ADD_FAILURE() << "no error on attempt " << attempt;
        } catch (const sys::EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, ETIMEDOUT);
            EXPECT_STREQ(e.what(), "I/O error 110");
        }
        EXPECT_EQ(sys::currentFolder(), dir_.path());
        EXPECT_EQ(ownChildren().size(), 2u) << "the server and one stuck worker";
    }
    // Other volumes are not held up by it.
    fixture::makeDir(dir_ / "here");
    EXPECT_EQ(sys::readFolder(dir_ / "here", {}).folder, dir_ / "here");
}

TEST_F(VolumeTest, ASlowVolumeWithinTheDeadlineIsReadInFull) {
    Volume volume(dir_, "--delay-ms=200");
    ASSERT_TRUE(volume.mounted());
    const sys::FolderRead read = sys::readFolder(volume.path(), {});
    EXPECT_EQ(read.folder, volume.path());
    EXPECT_EQ(sys::currentFolder(), volume.path());
    EXPECT_EQ(namesOf(read.files), (std::vector<std::string>{"file.txt", "program.sh"}));
    EXPECT_EQ(namesOf(read.folders), (std::vector<std::string>{"sub"}));
}

// The deadline is on progress: a listing that keeps delivering names goes on past it.
TEST_F(VolumeTest, AFolderListedSlowlyButSteadilyIsReadInFull) {
    Volume volume(dir_, std::vector<std::string>{"--many=12000", "--names-per-s=1500"});
    ASSERT_TRUE(volume.mounted());
    const auto began = std::chrono::steady_clock::now();
    const sys::FolderRead read = sys::readFolder(volume.path() + "/many", {});
    EXPECT_GT(std::chrono::steady_clock::now() - began, std::chrono::seconds(6))
        << "not slower than the deadline: nothing tested";
    EXPECT_EQ(read.files.size(), 12000u);
    EXPECT_EQ(sys::currentFolder(), volume.path() + "/many");
}

// A worker given up on that answers later (and enters its folder then) is never taken for the
// next job's, and the process is put back in the folder on show.
TEST_F(VolumeTest, AWorkerThatAnswersLateLeavesTheNextJobAndTheFolderOnShowAlone) {
    const std::string flag = dir_ / "silent";
    fixture::writeFile(flag, "");
    Volume late(dir_, std::vector<std::string>{"--dead-flag=" + flag}, "late");
    ASSERT_TRUE(late.mounted());
    fixture::makeDir(dir_ / "here");
    fixture::writeFile(dir_ / "here/a.txt", "a");
    sys::setCurrentFolder(dir_.path());
    EXPECT_THROW(sys::readFolder(late.path() + "/sub", {}), sys::EInOutError);
    std::filesystem::remove(flag);  // it answers now, and enters late/sub
    // The late worker shares this process's current folder: it has finished once it is there.
    for (int i = 0; i < 1000 && sys::currentFolder() != late.path() + "/sub"; ++i) usleep(10000);
    ASSERT_EQ(sys::currentFolder(), late.path() + "/sub") << "the late worker never finished";
    const sys::FolderRead read = sys::readFolder(dir_ / "here", {});
    EXPECT_EQ(namesOf(read.files), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(sys::currentFolder(), dir_ / "here");
    // And the volume is usable again.
    EXPECT_EQ(sys::readFolder(late.path() + "/sub", {}).folder, late.path() + "/sub");
}

// Memory running out while the names come in: one error, and the process stays where it was.
TEST_F(VolumeTest, MemoryRunningOutWhileFillingFailsOnceAndLeavesTheProcessWhereItWas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "build: a sanitizer build cannot run under an address-space limit";
#else
    Volume volume(dir_, std::vector<std::string>{"--many=1000000"});
    ASSERT_TRUE(volume.mounted());
    // In a fresh process of this program, so that the limit holds for nothing else and no memory
    // reserved by this one's threads (their allocation arenas) is there to fall back on.
    const pid_t child = fork();
    if (child == 0) {
        setenv("LAUNCH_TIGHT_MEMORY_VOLUME", volume.path().c_str(), 1);
        execl("/proc/self/exe", "unit_tests", nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error; 2: the process moved; 4: not read "
                                         "afterwards; 8: another error";
#endif
}
