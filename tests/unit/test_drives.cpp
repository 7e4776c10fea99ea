// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "drives.h"
#include "support/fixture.h"

namespace {

// The type the mount table gives the volume that holds a path; empty when there is none.
std::string fsTypeOf(const std::string& path) {
    // stat follows links, so a link gives the type of the volume its target is on. A path that
    // cannot be read gives the empty string before the mount table is asked.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    return sys::fsTypeOfDevice(major(st.st_dev), minor(st.st_dev));
}

// A desktop: root and home on disk, a USB stick, an NFS and a CIFS share, the usual pseudo
// file systems, and a mount point with a space.
const char* kDesktop =
    "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:5 - proc proc rw\n"
    "23 1 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:6 - sysfs sysfs rw\n"
    "24 1 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8000k\n"
    "25 24 0:23 / /dev/pts rw,nosuid,noexec,relatime shared:3 - devpts devpts rw,gid=5\n"
    "26 1 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:7 - tmpfs tmpfs rw,size=1600k\n"
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
    "29 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw\n"
    "40 28 259:3 / /home rw,relatime shared:30 - ext4 /dev/nvme0n1p3 rw\n"
    "41 28 259:1 / /boot/efi rw,relatime shared:31 - vfat /dev/nvme0n1p1 rw,fmask=0077\n"
    "45 28 0:40 / /tmp rw,nosuid,nodev shared:33 - tmpfs tmpfs rw\n"
    "50 26 8:17 / /run/media/ann/KINGSTON rw,nosuid,nodev shared:40 - vfat /dev/sdb1 rw\n"
    "51 28 0:50 / /mnt/nfs rw,relatime shared:41 - nfs4 fileserver:/export/home rw,vers=4.2\n"
    "52 28 0:51 / /mnt/My\\040Share rw,relatime shared:42 - cifs //nas/public rw,vers=3.0\n"
    "53 28 0:52 / /snap/core/1234 ro,nodev,relatime shared:43 - squashfs /dev/loop3 ro\n"
    "54 26 0:53 / /run/user/1000 rw,nosuid,nodev shared:44 - tmpfs tmpfs rw\n"
    "55 54 0:54 / /run/user/1000/gvfs rw,nosuid,nodev shared:45 - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "56 28 11:0 / /media/cdrom0 ro,nosuid,nodev shared:46 - iso9660 /dev/sr0 ro\n"
    "57 28 0:55 / /mnt/box rw,nosuid,nodev shared:47 - fuse.sshfs ann@box:/srv rw\n";

// A container host: an overlay root and many overlays and bind mounts.
const char* kContainerHost =
    "100 1 0:60 / / rw,relatime - overlay overlay rw,lowerdir=/l1:/l2,upperdir=/u,workdir=/w\n"
    "101 100 0:61 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw\n"
    "102 100 0:62 / /dev rw,nosuid - tmpfs tmpfs rw,size=65536k\n"
    "103 100 254:0 /docker/etc/hosts /etc/hosts rw,relatime - ext4 /dev/vda rw\n"
    "104 100 0:63 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw,lowerdir=/x\n"
    "105 100 0:64 / /var/lib/docker/overlay2/def/merged rw - overlay overlay rw,lowerdir=/y\n"
    "106 100 254:0 /data /data rw,relatime - ext4 /dev/vda rw\n";

// Answers the questions drivesFromMounts asks about a mount from the table entry alone, so the
// made-up tables give the same drives on every machine. The argument lists the mount points that
// count as removable.
sys::DriveProbe fakeProbe(std::vector<std::string> removable = {}) {
    sys::DriveProbe p;
    // The list moves into the function object, because the probe is used after this call has
    // returned and a reference to the parameter would dangle.
    p.isRemovable = [removable = std::move(removable)](const sys::MountEntry& m) {
        for (const auto& r : removable)
            if (m.mountPoint == r)
                return true;
        return false;
    };
    // The container table mounts a single file on /etc/hosts, so that entry must be refused as a
    // folder.
    p.isReachableFolder = [](const sys::MountEntry& m) { return m.mountPoint != "/etc/hosts"; };
    // The label contains the mount point, as in "disk/home" for /home, so a label put on the wrong
    // drive shows up in the compared text. Other file systems get an empty one.
    p.label = [](const sys::MountEntry& m) {
        return m.fsType == "ext4" ? "disk" + m.mountPoint : "";
    };
    return p;
}

// Keeps the order of the drives, so the tests that compare these texts check the sorting as well.
std::vector<std::string> textsOf(const std::vector<sys::Drive>& drives) {
    std::vector<std::string> v;
    v.reserve(drives.size());
    for (const auto& d : drives) v.push_back(sys::driveText(d));
    return v;
}

// The case rules of a folder's volume, as a read of the folder gives them (nothing entered).
sys::CaseFlags caseFlagsOf(const std::string& folder) {
    sys::ReadRequest request;
    // With both lists off and no entering, the process stays in its folder and just the case rules
    // are of use in the result.
    request.enter = request.files = request.folders = false;
    return sys::readFolder(folder, request).caseFlags;
}

}  // namespace

TEST(MountInfo, ParsesFieldsAndEscapes) {
    // The escapes are octal: \040 is a space, \011 a tab and \134 a backslash. The number of
    // optional fields before the lone dash varies, two in the first line and none in the last, so
    // the fields after it cannot be found by a fixed count. The broken line is skipped without
    // ending the parse, and the last line needs no newline.
    const auto m = sys::parseMountInfo(
        "52 28 0:51 / /mnt/My\\040Share\\011tab rw shared:42 master:1 - cifs //nas/a\\134b rw\n"
        "broken line\n"
        "60 28 8:1 / /x rw - ext4 /dev/sda1 rw");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].mountPoint, "/mnt/My Share\ttab");
    EXPECT_EQ(m[0].fsType, "cifs");
    EXPECT_EQ(m[0].source, "//nas/a\\b");
    EXPECT_EQ(m[1].major, 8u);
    EXPECT_EQ(m[1].minor, 1u);
}

TEST(Drives, ADesktopWithAStickAndNetworkShares) {
    const auto drives = sys::drivesFromMounts(sys::parseMountInfo(kDesktop),
                                              fakeProbe({"/run/media/ann/KINGSTON"}));
    // The list is in byte order of the mount points, which puts "/mnt/My Share" before "/mnt/box".
    // The type of drive decides the text: remote ones show their source, the removable stick shows
    // its mount point alone, and the others show their label in brackets even when it is empty. A
    // tmpfs is kept on /tmp but left out on /run, so the file system type alone does not decide
    // what is listed.
    EXPECT_EQ(textsOf(drives), (std::vector<std::string>{
                                   "/: [disk/]",
                                   "/boot/efi: []",
                                   "/home: [disk/home]",
                                   "/media/cdrom0: []",
                                   "/mnt/My Share: //nas/public",
                                   "/mnt/box: ann@box:/srv",
                                   "/mnt/nfs: fileserver:/export/home",
                                   "/run/media/ann/KINGSTON",
                                   "/tmp: []",
                               }));
    const auto type = [&](const char* mp) {
        for (const auto& d : drives)
            if (d.mountPoint == mp)
                return d.type;
        // An unknown mount point fails the test here. The value returned after it just completes
        // the lambda, and it matches none of the types expected below.
        ADD_FAILURE() << mp;
        return sys::DriveType::Fixed;
    };
    EXPECT_EQ(type("/run/media/ann/KINGSTON"), sys::DriveType::Removable);
    EXPECT_EQ(type("/mnt/nfs"), sys::DriveType::Remote);
    EXPECT_EQ(type("/mnt/box"), sys::DriveType::Remote);
    EXPECT_EQ(type("/media/cdrom0"), sys::DriveType::CDRom);
    EXPECT_EQ(type("/tmp"), sys::DriveType::RamDisk);
}

// A question to a server that does not answer can block for a long time, so a remote mount has to
// be recognised from its table entry before any of the three probes is called.
TEST(Drives, RemoteMountsAreNeverProbed) {
    sys::DriveProbe p = fakeProbe();
    int remoteProbes = 0;
    const auto count = [&](const sys::MountEntry& m) {
        // These are the types of the three network mounts in the desktop table; a remote mount of
        // another type added there must be named here too, or its probes go uncounted.
        if (m.fsType == "nfs4" || m.fsType == "cifs" || m.fsType == "fuse.sshfs")
            ++remoteProbes;
    };
    p.isRemovable = [&](const sys::MountEntry& m) {
        count(m);
        return false;
    };
    p.isReachableFolder = [&](const sys::MountEntry& m) {
        count(m);
        // Every folder is reachable here, so no mount drops out at this question and hides a label
        // probe that would follow it.
        return true;
    };
    p.label = [&](const sys::MountEntry& m) {
        count(m);
        return std::string();
    };
    sys::drivesFromMounts(sys::parseMountInfo(kDesktop), p);
    EXPECT_EQ(remoteProbes, 0);
}

TEST(Drives, AContainerHostShowsItsRootAndRealDisks) {
    const auto drives = sys::drivesFromMounts(sys::parseMountInfo(kContainerHost), fakeProbe());
    // The overlay on / is listed while the overlays below /var/lib/docker are not. The bind mounts
    // on /data and /etc/hosts share device 254:0, so being on the same device does not drop an
    // entry; the probe refuses the second one because it is a file.
    EXPECT_EQ(textsOf(drives), (std::vector<std::string>{"/: []", "/data: [disk/data]"}));
}

TEST(Drives, ALaterMountOnThePointHidesTheEarlier) {
    // The third mount has the second as its parent and covers it on /mnt. That leaves two drives,
    // / and /mnt, and the latter must be the tmpfs.
    const auto drives =
        sys::drivesFromMounts(sys::parseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                  "2 1 8:2 / /mnt rw - ext4 /dev/sda2 rw\n"
                                                  "3 2 0:9 / /mnt rw - tmpfs tmpfs rw\n"),
                              fakeProbe());
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].type, sys::DriveType::RamDisk);
}

TEST(Drives, AVolumeThatDoesNotPreserveCaseIsShownInLowerCase) {
    sys::Drive d{"/media/OLD", sys::DriveType::Fixed, "msdos", "LABEL"};
    // Mount point and label are both lowered, but just in the text: the same drive gives its
    // capitals back below once its type is vfat.
    EXPECT_EQ(sys::driveText(d), "/media/old: [label]");
    d.fsType = "vfat";
    EXPECT_EQ(sys::driveText(d), "/media/OLD: [LABEL]");
}

TEST(Drives, CaseRulesByFileSystem) {
    // msdos and vfat report the same magic number, so the type name has to tell them apart.
    // Without a name the FAT number is taken as vfat.
    const struct {
        unsigned long magic;
        const char* type;
        bool preservesCase;
        bool caseSensitive;
    } cases[] = {
        {MSDOS_SUPER_MAGIC, "msdos", false, false},
        {MSDOS_SUPER_MAGIC, "vfat", true, false},
        {MSDOS_SUPER_MAGIC, "", true, false},  // not in the mount table: the common kind
        {0x2011BAB0UL, "exfat", true, false},
        {0x7366746EUL, "ntfs3", true, false},
        {0xFE534D42UL, "cifs", true, false},
        {EXT4_SUPER_MAGIC, "ext4", true, true},
        {TMPFS_MAGIC, "tmpfs", true, true},
        {EXT4_SUPER_MAGIC, "msdos", true, true},  // the name alone decides nothing
    };
    for (const auto& c : cases) {
        const sys::CaseFlags flags = sys::caseFlagsFor(c.magic, c.type);
        EXPECT_EQ(flags.preservesCase, c.preservesCase) << std::hex << c.magic << " " << c.type;
        EXPECT_EQ(flags.caseSensitive, c.caseSensitive) << std::hex << c.magic << " " << c.type;
    }
}

// Real volumes: needs root and a kernel that lets this process mount.
class RealMounts : public ::testing::Test {
  protected:
    // A skip in here keeps the test body from running, but TearDown still runs and finds no mounts
    // to undo.
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting needs root";
        // Root inside a container may still be refused, so one tmpfs is mounted on trial and taken
        // off again at once.
        fixture::makeDir(dir_ / "probe");
        if (mount("none", (dir_ / "probe").c_str(), "tmpfs", 0, nullptr) != 0)
            GTEST_SKIP() << "mounting is not allowed here";
        umount((dir_ / "probe").c_str());
    }
    // The latest mount goes first, in case one lies inside another, and a detaching unmount works
    // even while the volume is busy. This has to happen before dir_ is destroyed, since its
    // removal would otherwise descend into the mounted volumes.
    void TearDown() override {
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
    }
    // Makes an image with mkfs and mounts it through a loop device.
    bool mountImage(const std::string& name, const std::string& mkfs, const std::string& type) {
        // For the name "fat" the image is fat.img and the mount point is the folder fat beside it,
        // so removing the temporary folder takes both.
        const std::string image = dir_ / (name + ".img"), point = dir_ / name;
        fixture::makeDir(point);
        // Each step runs only if the one before it succeeded. The paths are quoted for names such
        // as "Old Disk" and must hold no single quote themselves; the mkfs text is left unquoted
        // so that it can carry options.
        const std::string cmd = "truncate -s 16M '" + image + "' && " + mkfs + " '" + image +
                                "' >/dev/null 2>&1 && mount -o loop -t " + type + " '" + image +
                                "' '" + point + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            return false;
        // Recorded only after a successful mount, so TearDown never tries to unmount a plain
        // folder.
        mounted_.push_back(point);
        return true;
    }
    // A line is either a tab and the name, or "nodev", a tab and the name. The name must fill the
    // whole last field: asking for "fat" does not match the line for vfat, because a "v" and not a
    // tab stands before it.
    static bool kernelHas(const std::string& fs) {
        std::ifstream in("/proc/filesystems");
        std::string line;
        while (std::getline(in, line))
            if (line.size() >= fs.size() && line.substr(line.size() - fs.size()) == fs &&
                (line.size() == fs.size() || line[line.size() - fs.size() - 1] == '\t'))
                return true;
        return false;
    }
    // The result points into the vector passed in, so the caller has to keep that vector in a
    // variable for as long as it uses the drive. Null means no drive has this mount point.
    const sys::Drive* find(const std::vector<sys::Drive>& drives, const std::string& point) {
        for (const auto& d : drives)
            if (d.mountPoint == point)
                return &d;
        return nullptr;
    }
    fixture::TempDir dir_;
    // Mount points in the order they were mounted. A test that calls mount itself must add its
    // own.
    std::vector<std::string> mounted_;
};

TEST_F(RealMounts, ATmpfsIsARamDisk) {
    fixture::makeDir(dir_ / "ram");
    ASSERT_EQ(mount("none", (dir_ / "ram").c_str(), "tmpfs", 0, "size=1m"), 0);
    // Added before the first check that can end the test, so the volume is unmounted even when one
    // fails.
    mounted_.push_back(dir_ / "ram");
    const auto drives = sys::readDrives();
    const sys::Drive* ram = find(drives, dir_ / "ram");
    ASSERT_TRUE(ram);
    EXPECT_EQ(ram->type, sys::DriveType::RamDisk);
    // The slash operator joins plain strings, so this is the mount point followed by ": []" and
    // not the path of an entry.
    EXPECT_EQ(sys::driveText(*ram), dir_ / "ram: []");
    // Its mount point, as the table gives it, holds the folders on it (the longest root that
    // holds a folder is its volume: tests/core).
    EXPECT_NE(core::holdsPath(ram->mountPoint, dir_ / "ram/sub/deeper", core::PathStyle::Posix),
              0u);
    EXPECT_EQ(fsTypeOf(dir_ / "ram"), "tmpfs");
    // Made after the mount, so this folder lies on the tmpfs and has its device number. The
    // missing one below fails in stat and gives no type.
    fixture::makeDir(dir_ / "ram/sub");
    EXPECT_EQ(fsTypeOf(dir_ / "ram/sub"), "tmpfs");
    EXPECT_EQ(fsTypeOf(dir_ / "ram/missing"), "");
}

TEST_F(RealMounts, ALabelledExt4ImageIsAFixedDriveWithItsLabel) {
    // Asked before an image is made, so that a kernel without the file system gets a skip reason
    // of its own.
    if (!kernelHas("ext4"))
        GTEST_SKIP() << "kernel: no ext4 file system";
    if (!mountImage("ext", "mkfs.ext4 -q -L Photos", "ext4"))
        GTEST_SKIP() << "no loop devices";
    const auto drives = sys::readDrives();
    const sys::Drive* ext = find(drives, dir_ / "ext");
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->type, sys::DriveType::Fixed);  // a loop device is not removable
    EXPECT_EQ(sys::driveText(*ext), dir_ / "ext: [Photos]");
    EXPECT_EQ(fsTypeOf(dir_ / "ext"), "ext4");
    const auto flags = caseFlagsOf(dir_ / "ext");
    EXPECT_TRUE(flags.caseSensitive);
    EXPECT_TRUE(flags.preservesCase);
}

TEST_F(RealMounts, AVfatImageIsCaseInsensitiveAndPreservesCase) {
    if (!kernelHas("vfat"))
        GTEST_SKIP() << "kernel: no vfat file system";
    if (!mountImage("fat", "mkfs.vfat -n STICK", "vfat"))
        GTEST_SKIP() << "no loop devices";
    const auto drives = sys::readDrives();
    const sys::Drive* fat = find(drives, dir_ / "fat");
    ASSERT_TRUE(fat);
    // The stick in the desktop table is vfat as well but Removable, so the file system does not
    // settle the type; this image sits on a loop device.
    EXPECT_EQ(fat->type, sys::DriveType::Fixed);
    // vfat gives its label through the ioctl on newer kernels, else through udev's links.
    if (!fat->name.empty()) {
        EXPECT_EQ(fat->name, "STICK");
    }
    EXPECT_EQ(fsTypeOf(dir_ / "fat"), "vfat");
    const auto flags = caseFlagsOf(dir_ / "fat");
    EXPECT_FALSE(flags.caseSensitive);
    EXPECT_TRUE(flags.preservesCase);
}

// The same FAT image mounted as msdos: short names in one case, so the volume reports that it
// does not preserve case, and its entry is lower case.
TEST_F(RealMounts, AFatImageMountedAsMsdosDoesNotPreserveCase) {
    if (!kernelHas("msdos"))
        GTEST_SKIP() << "kernel: no msdos file system";
    // The space is written as \040 in the mount table, so the lookup below also tests the
    // unescaping, and the capitals give driveText something to lower.
    if (!mountImage("Old Disk", "mkfs.vfat -n STICK", "msdos"))
        GTEST_SKIP() << "no loop devices";
    EXPECT_EQ(fsTypeOf(dir_ / "Old Disk"), "msdos");
    const auto flags = caseFlagsOf(dir_ / "Old Disk");
    EXPECT_FALSE(flags.caseSensitive);
    EXPECT_FALSE(flags.preservesCase);
    const auto drives = sys::readDrives();
    // Found under its name with capitals: the drive keeps the real mount point, and the lowering
    // is left to the text.
    const sys::Drive* fat = find(drives, dir_ / "Old Disk");
    ASSERT_TRUE(fat);
    std::string lower = dir_ / "Old Disk";
    // The whole path is lowered, not just the last name, because the random part of the temporary
    // folder's name can hold capitals too.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The label STICK is lowered along with the path. Where the system gives no label, empty
    // brackets are expected.
    EXPECT_EQ(sys::driveText(*fat), lower + (fat->name.empty() ? ": []" : ": [stick]"));
}
