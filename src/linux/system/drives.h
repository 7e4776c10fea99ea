// SPDX-License-Identifier: MIT
// Drives: the mounted volumes that a person browses, read from the kernel's mount table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/drives.h"
#include "folders.h"
#include "path.h"

namespace sys {

using DriveType = core::DriveKind;

// One line of /proc/self/mountinfo, with the octal escapes (\040 ...) decoded.
struct MountEntry {
    Path mountPoint;
    std::string fsType;
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

std::vector<MountEntry> parseMountInfo(std::string_view text);

// The drive type of a mount, or nothing when it is not a drive: pseudo file systems, container
// overlays, package images, and anything under /proc, /sys, /dev or /run except /run/media.
std::optional<DriveType> driveTypeOf(const MountEntry& mount, bool removableDisk);

struct Drive {
    Path mountPoint;
    DriveType type = DriveType::Fixed;
    std::string fsType;
    std::string name;  // the volume label, or a remote volume's source
};

// "<mount point>: [<label>]", "<mount point>: <source>" for remote volumes, the mount point
// alone for removable ones; lower-cased on msdos volumes, the one kind that does not preserve
// case.
std::string driveText(const Drive& drive);

// The facts about a local mount that the mount table does not hold. Never used for remote
// mounts, so building the list never touches (and never hangs on) a network volume.
struct DriveProbe {
    std::function<bool(const MountEntry&)> isRemovable;
    std::function<bool(const MountEntry&)> isReachableFolder;
    std::function<std::string(const MountEntry&)> label;
};
DriveProbe linuxDriveProbe();

// Drives in mount-point order ("/" first); of several mounts on one point the last counts.
std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts, const DriveProbe& probe);

// The drives of this machine now, from /proc/self/mountinfo.
std::vector<Drive> readDrives();

// The case rules of a file system, by its statfs magic number and, for the FAT family, whose
// members share one number, its type in the mount table: msdos neither preserves case nor tells
// it apart; vfat, exfat, ntfs, cifs and hfs+ preserve it and do not tell it apart; anything else
// is case-sensitive.
CaseFlags caseFlagsFor(unsigned long long magic, std::string_view fsType);
// The file system type of the mount of a device, from the mount table (the last mount of it
// counts, as in the table); empty when it is not mounted. Reading the table never waits on a
// volume.
std::string fsTypeOfDevice(unsigned major, unsigned minor);

// The text of /proc/self/mountinfo (reading it never waits on a volume).
std::string readMountTable();

// The process's drive table, read once, when first asked for, and kept for the life of the
// process.
const std::vector<Drive>& systemDrives();
// Gives the process its drive table instead of the mount table's, before it is first asked for
// (a program with a list of its own, such as a test); false once the table has been read.
bool useDrives(std::vector<Drive> drives);
// Whether a volume is mounted on a mount point now (reading the table never waits on a volume).
bool isMounted(const Path& mountPoint);

}  // namespace sys
