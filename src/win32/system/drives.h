// SPDX-License-Identifier: MIT
// Drive letters, their types, volume labels, case rules and network connection names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/drives.h"
#include "core/filesystem.h"
#include "jobs.h"
#include "path.h"

namespace sys {

using DriveType = core::DriveKind;

struct Drive {
    char letter = 'c';  // lower case
    DriveType type = DriveType::Fixed;
    std::string name;         // the volume label, or for a network drive its remote name
    bool remoteName = false;  // `name` is the network connection's remote name
    bool known = true;        // false: the drive has not told its facts (yet); only the letter
};

// The drives the system reports as present, a to z; those of undetermined type or without a
// root folder are left out. Their facts are read in a worker (folders.h), with the
// critical-error prompts off, so an empty drive raises no prompt; a label that cannot be read is
// empty. A drive that does not tell its facts within the deadline is listed with its letter
// alone, as a network drive (`known` false), and the others are read on.
std::vector<Drive> readDrives();

// The same, without waiting: the drives are listed with their letters alone, their facts are
// read once the message loop runs, and `later` is called from it with all the drives each time
// more facts have come, as long as `pending` is kept.
std::vector<Drive> readDrives(std::function<void(const std::vector<Drive>&)> later,
                              std::shared_ptr<void>& pending);

// The job with which readDrives asks the facts of the drives present now, to be sent ahead
// (jobs::startEarly). The next readDrives lists the drives it found.
jobs::Ahead factsAhead();

// "c: [label]", "x: \\server\share", "a:" (the medium is not touched); in lower case.
std::string driveText(const Drive& drive);

// The case rules of a folder's volume; folders.cpp reads them along with the folder's lists.
using CaseFlags = core::CaseFlags;

}  // namespace sys
