// SPDX-License-Identifier: MIT
// Folder calls on a FUSE volume that answers slowly or not at all (the test's own file system,
// mounted like a network share): a deadline instead of a freeze, and one stuck worker at most.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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
    Volume(const VolumeDir& dir, const std::string& options) : point_(dir / "volume") {
        fixture::makeDir(point_);
        server_ = fork();
        if (server_ == 0) {
            execl(LAUNCH_STALLFS, LAUNCH_STALLFS, point_.c_str(), "-f", "-o",
                  "fsname=server:/export,subtype=sshfs", options.c_str(), nullptr);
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
