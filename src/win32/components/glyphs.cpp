// SPDX-License-Identifier: MIT
#include "glyphs.h"

#include "win.h"

namespace glyphs {

namespace {

// An icon resource of the program's (glyphs.rc), loaded on first use. Shared icons belong to
// the system, which frees them with the module; a missing one draws nothing.
void draw(void* dc, const wchar_t* name, int width, int height, int x, int y) {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, width, height, LR_SHARED));
    if (icon)
        DrawIconEx(static_cast<HDC>(dc), x, y, icon, width, height, 0, nullptr, DI_NORMAL);
}

const wchar_t* driveGlyphName(sys::DriveType type) {
    switch (type) {
        case sys::DriveType::Removable:
            return L"DRIVE_REMOVABLE";
        case sys::DriveType::Remote:
            return L"DRIVE_REMOTE";
        case sys::DriveType::CDRom:
            return L"DRIVE_OPTICAL";
        case sys::DriveType::RamDisk:
            return L"DRIVE_RAM";
        case sys::DriveType::Fixed:
            break;
    }
    return L"DRIVE_FIXED";
}

const wchar_t* folderGlyphName(core::Role role) {
    switch (role) {
        case core::Role::Path:
            return L"FOLDER_OPEN";
        case core::Role::Current:
            return L"FOLDER_CURRENT";
        case core::Role::Subfolder:
            break;
    }
    return L"FOLDER_CLOSED";
}

}  // namespace

void drawDrive(void* dc, sys::DriveType type, int x, int y) {
    draw(dc, driveGlyphName(type), kDriveWidth, kDriveHeight, x, y);
}

void drawFolder(void* dc, core::Role role, int x, int y) {
    draw(dc, folderGlyphName(role), kFolderWidth, kFolderHeight, x, y);
}

}  // namespace glyphs
