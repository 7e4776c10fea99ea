// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/drives.h"
#include "drives.h"
#include "errors.h"
#include "folders.h"

namespace sys {

namespace {

// Mount-table fields escape space, tab, newline and backslash as \ooo.
std::string unescapeOctal(std::string_view s) {
    // The length test comes first, so the three digits are read only when they exist; a backslash
    // without three octal digits after it is copied as it stands. In "My\040Disk" the digits 0, 4,
    // 0 give 0 << 6 | 4 << 3 | 0 = 32, a space, and the loop goes on after the last digit.
    const auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && s.size() - i >= 4 && isOct(s[i + 1]) && isOct(s[i + 2]) &&
            isOct(s[i + 3])) {
            out.push_back(static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) |
                                            (s[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Runs of spaces count as one separator, so no field is ever empty. The fields are views into the
// line and must not outlive its text.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool underFolder(std::string_view path, std::string_view folder) {
    return core::holdsPath(folder, path, core::PathStyle::Posix) != 0;
}

// Types are matched whole, including the "fuse." prefix. drivesFromMounts calls no probe for these
// types, since touching a mount whose server does not answer can block.
const std::set<std::string_view> kRemote = {"nfs",
                                            "nfs4",
                                            "cifs",
                                            "smb3",
                                            "smbfs",
                                            "ncpfs",
                                            "afs",
                                            "ceph",
                                            "glusterfs",
                                            "9p",
                                            "fuse.sshfs",
                                            "fuse.rclone",
                                            "davfs",
                                            "fuse.davfs2",
                                            "fuse.s3fs",
                                            "fuse.glusterfs",
                                            "fuse.curlftpfs",
                                            "lustre"};
// Only for these types is the removable probe asked. A type in none of the four sets gives no
// drive unless it is mounted at "/".
const std::set<std::string_view> kLocalDisk = {
    "ext2",  "ext3",    "ext4",   "xfs",     "btrfs",    "vfat",  "msdos",
    "exfat", "ntfs",    "ntfs3",  "fuseblk", "f2fs",     "jfs",   "reiserfs",
    "hfs",   "hfsplus", "nilfs2", "zfs",     "bcachefs", "minix", "ufs"};
const std::set<std::string_view> kOptical = {"iso9660", "udf"};
const std::set<std::string_view> kRam = {"tmpfs", "ramfs"};

}  // namespace

// Turns mount-table text into entries in the table's order, which drivesFromMounts relies on.
// Lines that cannot be understood are skipped, not reported.
std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        // At least one character goes each time, so the loop ends; a last line without a newline
        // is taken whole.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);

        const auto f = splitFields(line);
        // id parent major:minor root mount-point options [optional...] - type source super
        if (f.size() < 10)
            continue;
        // Optional fields start at index 6 and there may be none, so the type is found from the
        // "-" after them. In "25 1 8:2 / /home rw shared:1 - ext4 /dev/sda2 rw" the dash is field
        // 7, the type field 8 and the source field 9.
        std::size_t sep = 6;
        while (sep < f.size() && f[sep] != "-") ++sep;
        // Also catches a line without a dash, where sep has reached the number of fields.
        if (sep + 2 >= f.size())
            continue;
        MountEntry m;
        // Decoding comes after splitting: an escaped space decoded earlier would cut the mount
        // point in two.
        m.mountPoint = unescapeOctal(f[4]);
        m.fsType = unescapeOctal(f[sep + 1]);
        m.source = unescapeOctal(f[sep + 2]);
        const std::string_view dev = f[2];
        const std::size_t colon = dev.find(':');
        if (colon != std::string_view::npos) {
            m.major = static_cast<unsigned>(
                std::strtoul(std::string(dev.substr(0, colon)).c_str(), nullptr, 10));
            m.minor = static_cast<unsigned>(
                std::strtoul(std::string(dev.substr(colon + 1)).c_str(), nullptr, 10));
        }
        if (m.mountPoint.empty() || m.mountPoint.front() != '/')
            continue;
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// Chooses the kind of drive a mount is shown as, or nothing when it is not to be listed. The order
// of the tests matters: "/" is settled first and always gets a kind, and the system folders are
// ruled out before the type is looked at, so a tmpfs on /dev/shm is no RAM disk.
std::optional<DriveType> driveTypeOf(const MountEntry& m, bool removableDisk) {
    const std::string_view type = m.fsType;
    const bool remote = kRemote.count(type) > 0;
    if (m.mountPoint == "/") {
        if (remote)
            return DriveType::Remote;
        if (kRam.count(type))
            return DriveType::RamDisk;
        // Whatever else the root is, such as an overlay or a removable disk, it counts as fixed.
        return DriveType::Fixed;
    }
    for (std::string_view hidden : {"/proc", "/sys", "/dev"})
        if (underFolder(m.mountPoint, hidden))
            return std::nullopt;
    if (underFolder(m.mountPoint, "/run") && !underFolder(m.mountPoint, "/run/media"))
        return std::nullopt;
    // Mounts below /run/media are kept, but not one on that folder itself.
    if (m.mountPoint == "/run/media")
        return std::nullopt;
    if (remote)
        return DriveType::Remote;
    if (kRam.count(type))
        return DriveType::RamDisk;
    if (kOptical.count(type))
        return DriveType::CDRom;
    if (kLocalDisk.count(type))
        return removableDisk ? DriveType::Removable : DriveType::Fixed;
    return std::nullopt;
}

std::string driveText(const Drive& d) {
    const auto kind = [&] {
        switch (d.type) {
            case DriveType::Removable:
                return core::DriveKind::Removable;
            case DriveType::Remote:
                return core::DriveKind::Remote;
            case DriveType::CDRom:
                return core::DriveKind::CDRom;
            case DriveType::RamDisk:
                return core::DriveKind::RamDisk;
            case DriveType::Fixed:
                break;
        }
        // Reached for Fixed, which leaves the switch by its break.
        return core::DriveKind::Fixed;
    }();
    // "msdos" is the one volume kind that does not preserve case.
    return core::driveEntryText(core::PathStyle::Posix, kind, d.mountPoint, d.name,
                                d.fsType == "msdos", core::asciiRules());
}

// Builds the drive list from mounts in table order, keeping one drive per mount point. The probe's
// functions may be empty: without isReachableFolder no mount is dropped as unreachable, and
// without label local drives stay unnamed.
std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const DriveProbe& probe) {
    std::map<Path, Drive> byPoint;  // ordered by mount point; "/" sorts first
    for (const MountEntry& m : mounts) {
        const bool remote = kRemote.count(m.fsType) > 0;
        const bool local = !remote && (kLocalDisk.count(m.fsType) || kOptical.count(m.fsType) ||
                                       kRam.count(m.fsType) || m.mountPoint == "/");
        const bool removable =
            local && kLocalDisk.count(m.fsType) && probe.isRemovable && probe.isRemovable(m);
        const std::optional<DriveType> type = driveTypeOf(m, removable);
        if (!type) {
            byPoint.erase(m.mountPoint);  // a later mount hides what was there
            continue;
        }
        // The earlier entry goes too, because the path now leads to this mount and not to the one
        // beneath it.
        if (!remote && probe.isReachableFolder && !probe.isReachableFolder(m)) {
            byPoint.erase(m.mountPoint);
            continue;
        }
        Drive d;
        d.mountPoint = m.mountPoint;
        d.type = *type;
        d.fsType = m.fsType;
        // A remote drive is named by its source, such as "server:/share"; a removable one gets no
        // name, and its label is not asked for.
        if (remote)
            d.name = m.source;
        else if (*type != DriveType::Removable && probe.label)
            d.name = probe.label(m);
        // Replaces the entry of an earlier mount on the same point.
        byPoint[m.mountPoint] = std::move(d);
    }
    std::vector<Drive> out;
    out.reserve(byPoint.size());
    for (auto& [point, d] : byPoint) out.push_back(std::move(d));
    return out;
}

namespace {

// Gives the first line without its newline. A file that cannot be read gives an empty string, so
// comparing with "1" simply fails.
std::string readSmallFile(const std::string& path) {
    std::ifstream in(path);
    std::string s;
    std::getline(in, s);
    return s;
}

// Names in /dev/disk/by-label escape bytes as \xHH.
std::string unescapeHex(std::string_view s) {
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // "\x20" gives 2 * 16 + 0 = 32, a space. Anything that is not a complete escape is copied
        // unchanged.
        if (s[i] == '\\' && s.size() - i >= 4 && s[i + 1] == 'x' && hexValue(s[i + 2]) >= 0 &&
            hexValue(s[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 2]) * 16 + hexValue(s[i + 3])));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The names in this folder are labels and link to device nodes; stat follows the link, and the
// node's device number is compared with the mount's. A missing folder only sets ec and leaves
// nothing to loop over, so the label is empty.
std::string labelFromUdev(const MountEntry& m) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/disk/by-label", ec)) {
        struct stat st {};
        if (stat(e.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
            major(st.st_rdev) == m.major && minor(st.st_rdev) == m.minor)
            return unescapeHex(e.path().filename().native());
    }
    return {};
}

// Asks the file system itself first and falls back on udev's links when the folder cannot be
// opened or the ioctl is not supported. An empty label from a successful ioctl is final.
std::string labelOf(const MountEntry& m) {
    if (kRam.count(m.fsType))
        return {};
    const int fd = open(m.mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        // Zeroed and one byte longer than the longest label, so the text always ends in a NUL.
        std::array<char, FSLABEL_MAX + 1> label{};
        const int rc = ioctl(fd, FS_IOC_GETFSLABEL, label.data());
        close(fd);
        if (rc == 0)
            return std::string(label.data());
    }
    return labelFromUdev(m);
}

bool isRemovable(const MountEntry& m) {
    // Major 0 is used for mounts without a block device of their own, which have no entry under
    // /sys/dev/block.
    if (m.major == 0)
        return false;
    // For 8:1 this is /sys/dev/block/8:1, a link into the partition's folder inside its disk's, so
    // "/.." after it reaches the disk.
    const std::string dev =
        "/sys/dev/block/" + std::to_string(m.major) + ":" + std::to_string(m.minor);
    if (readSmallFile(dev + "/removable") == "1")
        return true;
    // A partition's flag is its disk's.
    return access((dev + "/partition").c_str(), F_OK) == 0 &&
           readSmallFile(dev + "/../removable") == "1";
}

// Being able to enter the folder is enough; permission to list it is not asked for.
bool isReachableFolder(const MountEntry& m) {
    struct stat st {};
    return stat(m.mountPoint.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           access(m.mountPoint.c_str(), X_OK) == 0;
}

}  // namespace

DriveProbe linuxDriveProbe() {
    // The order must be that of DriveProbe's members.
    return DriveProbe{isRemovable, isReachableFolder, labelOf};
}

std::string readMountTable() {
    const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // An empty text parses to no mounts, so callers see an empty table and no error.
    if (fd < 0)
        return {};
    std::string text;
    char buf[16384];
    // Files in /proc do not tell their size beforehand, so reading goes on until nothing more
    // comes.
    ssize_t n = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

std::vector<Drive> readDrives() {
    return drivesFromMounts(parseMountInfo(readMountTable()), linuxDriveProbe());
}

// Gives an empty string when no mount has this device number. The folder reader uses it to tell
// msdos from vfat.
std::string fsTypeOfDevice(unsigned major, unsigned minor) {
    std::string type;
    for (const MountEntry& m : parseMountInfo(readMountTable()))
        if (m.major == major && m.minor == minor)
            type = m.fsType;  // of several mounts of one volume the last counts, like the table
    return type;
}

// The type name matters only for the FAT family; an empty one is treated like vfat.
CaseFlags caseFlagsFor(unsigned long long magic, std::string_view fsType) {
    switch (magic) {
        case MSDOS_SUPER_MAGIC:     // vfat and msdos share it
            if (fsType == "msdos")  // 8.3 names in one case only
                return CaseFlags{false, false};
            return CaseFlags{true, false};
        case 0x2011BAB0ULL:  // exfat
        case 0x5346544EULL:  // ntfs
        case 0x7366746EULL:  // ntfs3
        case 0xFF534D42ULL:  // cifs
        case 0xFE534D42ULL:  // smb2/3
        case 0x482BULL:      // hfs+
            return CaseFlags{true, false};
        default:
            return {};
    }
}

namespace {
// A local static, so it exists by the first call whatever the order of initialisation between
// files.
std::optional<std::vector<Drive>>& givenDrives() {
    static std::optional<std::vector<Drive>> given;
    return given;
}
// Set once systemDrives has fixed its list; from then on useDrives refuses.
std::atomic<bool> tableRead{false};
}  // namespace

// Works only before the first call of systemDrives; until then a later list replaces an earlier
// one.
bool useDrives(std::vector<Drive> drives) {
    if (tableRead)
        return false;
    givenDrives() = std::move(drives);
    return true;
}

const std::vector<Drive>& systemDrives() {
    // Filled once, so later mounts do not show up here. A given list is used even when it holds no
    // drives.
    static const std::vector<Drive> drives =
        givenDrives() ? std::move(*givenDrives()) : readDrives();
    tableRead = true;
    return drives;
}

// Reads the table anew on each call, unlike systemDrives, and compares the path exactly.
bool isMounted(const Path& mountPoint) {
    const auto mounts = parseMountInfo(readMountTable());
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const MountEntry& m) { return m.mountPoint == mountPoint; });
}

}  // namespace sys
