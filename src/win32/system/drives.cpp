// SPDX-License-Identifier: MIT
#include "drives.h"

#include <windows.h>
#include <winnetwk.h>

#include "core/drives.h"
#include "core/paths.h"
#include "text.h"
#include "textrules.h"

namespace sys {

namespace {

// Critical-error prompts ("insert a disk") off for the life of the object.
class QuietErrors {
  public:
    QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietErrors() { SetErrorMode(previous_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

  private:
    UINT previous_;
};

std::wstring volumeRoot(const Path& folder) {
    return widen(core::rootOf(folder, core::PathStyle::Windows));
}

std::string label(const std::wstring& root) {
    wchar_t name[MAX_PATH + 1] = {};
    const QuietErrors quiet;
    if (!GetVolumeInformationW(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                               0))
        return {};
    return narrow(name);
}

}  // namespace

std::vector<Drive> readDrives() {
    std::vector<Drive> drives;
    const DWORD present = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(present & (1u << i)))
            continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        const std::wstring root = {letter, L':', L'\\'};
        Drive drive;
        drive.letter = static_cast<char>('a' + i);
        switch (GetDriveTypeW(root.c_str())) {
            case DRIVE_REMOVABLE:
                drive.type = DriveType::Removable;
                break;
            case DRIVE_FIXED:
                drive.type = DriveType::Fixed;
                break;
            case DRIVE_REMOTE:
                drive.type = DriveType::Remote;
                break;
            case DRIVE_CDROM:
                drive.type = DriveType::CDRom;
                break;
            case DRIVE_RAMDISK:
                drive.type = DriveType::RamDisk;
                break;
            default:
                continue;  // unknown, or no root folder
        }
        if (drive.type == DriveType::Remote) {
            const wchar_t local[] = {letter, L':', L'\0'};
            wchar_t remote[MAX_PATH + 1] = {};
            DWORD size = MAX_PATH + 1;
            if (WNetGetConnectionW(local, remote, &size) == NO_ERROR) {
                drive.name = narrow(remote);
                drive.remoteName = true;
            }
        }
        if (drive.type != DriveType::Removable && !drive.remoteName)
            drive.name = label(root);
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::string driveText(const Drive& drive) {
    core::DriveKind kind = core::DriveKind::Fixed;
    switch (drive.type) {
        case DriveType::Removable:
            kind = core::DriveKind::Removable;
            break;
        case DriveType::Remote:
            kind = drive.remoteName ? core::DriveKind::Remote : core::DriveKind::Fixed;
            break;
        case DriveType::CDRom:
            kind = core::DriveKind::CDRom;
            break;
        case DriveType::RamDisk:
            kind = core::DriveKind::RamDisk;
            break;
        case DriveType::Fixed:
            break;
    }
    return core::driveEntryText(core::PathStyle::Windows, kind, std::string(1, drive.letter),
                                drive.name, true, textRules());
}

CaseFlags caseFlagsOf(const Path& folder) {
    DWORD flags = 0;
    const QuietErrors quiet;
    if (!GetVolumeInformationW(volumeRoot(folder).c_str(), nullptr, 0, nullptr, nullptr, &flags,
                               nullptr, 0))
        return {true, false};
    return {(flags & FILE_CASE_PRESERVED_NAMES) != 0, (flags & FILE_CASE_SENSITIVE_SEARCH) != 0};
}

}  // namespace sys
