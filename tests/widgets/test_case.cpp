// SPDX-License-Identifier: MIT
// The folder list draws its entries as stored, except on a volume that does not preserve case,
// where every entry is drawn in lower case. On real images, loop-mounted as root.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "Unit1.h"
#include "folders.h"
#include "path.h"
#include "support/fixture.h"

namespace {

// Entries in /proc/filesystems end in a tab and the name, so the name is matched as a suffix with
// a tab before it: "fat" does not match a line ending in "\tvfat". The strict size check keeps the
// tab's index in range. An unreadable file gives false, and the test is skipped.
bool kernelHas(const std::string& fs) {
    std::ifstream in("/proc/filesystems");
    for (std::string line; std::getline(in, line);)
        if (line.size() > fs.size() && line.compare(line.size() - fs.size(), fs.size(), fs) == 0 &&
            line[line.size() - fs.size() - 1] == '\t')
            return true;
    return false;
}

struct Volume {
    const char* type;
    const char* mkfs;
    bool drawnLower;
};

class DrawnCase : public ::testing::TestWithParam<Volume> {
  protected:
    void SetUp() override {
        const Volume& v = GetParam();
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to loop-mount a " << v.type << " image";
        if (!kernelHas(v.type))
            GTEST_SKIP() << "kernel: no " << v.type << " file system";
        fixture::makeDir(point_);
        const std::string image = dir_ / "image";
        // The paths are quoted because the mount point's name holds a space; mkfs is not, so that
        // "mkfs.ext4 -q" splits into a command and its option. The first step to fail ends the
        // chain.
        const std::string cmd = "truncate -s 16M '" + image + "' && " + v.mkfs + " '" + image +
                                "' >/dev/null 2>&1 && mount -o loop -t " + v.type + " '" + image +
                                "' '" + point_ + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            GTEST_SKIP() << "cannot loop-mount the " << v.type << " image (no loop devices?)";
        // TearDown runs after a skip too, and must unmount only what was mounted.
        mounted_ = true;
        fixture::makeDir(point_ + "/Inner");
        fixture::writeFile(point_ + "/Inner/File.txt");
        start_ = sys::currentFolder();
        ASSERT_EQ(chdir(point_.c_str()), 0);
    }
    void TearDown() override {
        if (form_)
            form_->AllowClose();
        // The form goes first, then the working folder leaves the volume, then the volume is
        // detached, all before dir_ is destroyed.
        form_.reset();
        if (!start_.empty()) {
            EXPECT_EQ(chdir(start_.c_str()), 0);
        }
        if (mounted_)
            umount2(point_.c_str(), MNT_DETACH);
    }
    fixture::TempDir dir_;
    // Initialised from dir_, so it must be declared after it.
    std::string point_ = dir_ / "Drawn Case";
    std::string start_;
    bool mounted_ = false;
    std::unique_ptr<TForm1> form_;
};

}  // namespace

TEST_P(DrawnCase, EntriesAreDrawnByTheVolumesCaseRule) {
    form_ = std::make_unique<TForm1>(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    TDirectoryListBox& list = *form_->DirectoryListBox1;
    ASSERT_EQ(list.Directory(), point_);
    const auto& entries = list.Entries();
    const auto drawn = [&](std::size_t i) {
        return list.model()->index(static_cast<int>(i), 0).data().toString().toStdString();
    };
    // The stored text keeps its capitals on every volume; only the drawn text may differ.
    ASSERT_EQ(entries.text(entries.currentIndex()), "Drawn Case");
    EXPECT_EQ(drawn(entries.currentIndex()), GetParam().drawnLower ? "drawn case" : "Drawn Case");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The expected text is derived from each stored entry, so the folders above the mount
        // point are held to the volume's rule too.
        const QString stored = sys::displayName(entries.text(i));
        EXPECT_EQ(drawn(i), (GetParam().drawnLower ? stored.toLower() : stored).toStdString())
            << "entry " << i;
    }
}

// The first two volumes are made by the same tool and differ only in the type they are mounted as.
INSTANTIATE_TEST_SUITE_P(Volumes, DrawnCase,
                         ::testing::Values(Volume{"msdos", "mkfs.vfat", true},
                                           Volume{"vfat", "mkfs.vfat", false},
                                           Volume{"ext4", "mkfs.ext4 -q", false}),
                         [](const ::testing::TestParamInfo<Volume>& volume) {
                             return std::string(volume.param.type);
                         });
