// SPDX-License-Identifier: MIT
// Drive letters, their types, volume labels, case rules and network connection names.
#pragma once

#include <string>
#include <vector>

#include "core/drives.h"
#include "core/filesystem.h"
#include "path.h"

namespace sys {

using DriveType = core::DriveKind;

struct Drive {
    char letter = 'c';  // lower case
    DriveType type = DriveType::Fixed;
    std::string name;         // the volume label, or for a network drive its remote name
    bool remoteName = false;  // `name` is the network connection's remote name
};

// The drives the system reports as present, a to z; those of undetermined type or without a
// root folder are left out. Labels are read with the critical-error prompts off, so an empty
// drive raises no prompt; a label that cannot be read is empty.
std::vector<Drive> readDrives();

// "c: [label]", "x: \\server\share", "a:" (the medium is not touched); in lower case.
std::string driveText(const Drive& drive);

using CaseFlags = core::CaseFlags;
// The case rules of the volume that holds a folder ("C:\..." or "\\server\share\...").
// Where they cannot be read, names are taken as case-preserving and case-blind.
CaseFlags caseFlagsOf(const Path& folder);

}  // namespace sys
