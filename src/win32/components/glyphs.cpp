// SPDX-License-Identifier: MIT
#include "glyphs.h"

#include "win.h"

namespace glyphs {

namespace {

// The 16 colours of the pictures, by letter.
COLORREF colour(char c) {
    switch (c) {
        case 'k':
            return RGB(0, 0, 0);
        case 'r':
            return RGB(128, 0, 0);
        case 'G':
            return RGB(0, 128, 0);
        case 'o':
            return RGB(128, 128, 0);
        case 'b':
            return RGB(0, 0, 128);
        case 'p':
            return RGB(128, 0, 128);
        case 't':
            return RGB(0, 128, 128);
        case 'l':
            return RGB(192, 192, 192);
        case 'g':
            return RGB(128, 128, 128);
        case 'R':
            return RGB(255, 0, 0);
        case 'L':
            return RGB(0, 255, 0);
        case 'y':
            return RGB(255, 255, 0);
        case 'B':
            return RGB(0, 0, 255);
        case 'P':
            return RGB(255, 0, 255);
        case 'c':
            return RGB(0, 255, 255);
        default:
            return RGB(255, 255, 255);
    }
}

void draw(void* dc, const char* const* rows, int width, int height, int x, int y) {
    const char transparent = rows[height - 1][0];
    const HDC hdc = static_cast<HDC>(dc);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const char c = rows[row][col];
            if (c != transparent)
                SetPixelV(hdc, x + col, y + row, colour(c));
        }
}

// '.' is the background (the bottom-left pixel of each picture).
const char* const kFloppy[kDriveHeight] = {
    "...kkkkkkkkkk...", "...kglllllgkk...", "...kglllllgkgk..", "...kgggggggkgk..",
    "...kkkkkkkkkkk..", "..kllllllllllk..", "..klbbbbbbbblk..", "..klbwwwwwwblk..",
    "..klbwwwwwwblk..", "..kllllllllllk..", "...kkkkkkkkkk...",
};
const char* const kDisk[kDriveHeight] = {
    "................", "................", "..kkkkkkkkkkkk..", ".kllllllllllllk.",
    "kwwwwwwwwwwwwwlk", "kllllllllllllllk", "kllllllllllLLllk", "kllllllllllllllk",
    "kggggggggggggggk", ".kkkkkkkkkkkkkk.", "................",
};
const char* const kNetwork[kDriveHeight] = {
    "..kkkkkkkkkkkk..", ".kllllllllllllk.", "kwwwwwwwwwwwwwlk", "kllllllllllLLllk",
    "kggggggggggggggk", ".kkkkkkkkkkkkkk.", ".......kk.......", ".......kk.......",
    "kkkkkkkkkkkkkkkk", "................", "................",
};
const char* const kOptical[kDriveHeight] = {
    ".....kkkkkk.....", "...kkwwcwwwkk...", "..kwwwcwwwwwwk..", ".kwwwcwwwwwwwwk.",
    ".kwwwwwkkwwwwwk.", ".kwwwwk..kwwwwk.", ".kwwwwwkkwwwpwk.", ".kwwwwwwwwwpwwk.",
    "..kwwwwwwwpwwk..", "...kkwwwwwwkk...", ".....kkkkkk.....",
};
const char* const kRam[kDriveHeight] = {
    "................", "..k.k.k.k.k.k...", ".kkkkkkkkkkkkkk.", ".kGGGGGGGGGGGGk.",
    ".kGkkGkkGkkGGGk.", ".kGkkGkkGkkGGGk.", ".kGGGGGGGGGGGGk.", ".kkkkkkkkkkkkkk.",
    "..k.k.k.k.k.k...", "................", "................",
};

const char* const kOpen[kFolderHeight] = {
    "................", "................", ".kkkkk..........", "kyyyyyk.........",
    "kyyyyyykkkkkkk..", "kyyyyyyyyyyyyk..", "kyykkkkkkkkkkkkk", "kyykoooooooooook",
    "kykoooooooooook.", "kykoooooooooook.", "kkoooooooooook..", "kkoooooooooook..",
    "kkkkkkkkkkkkk...", "................", "................",
};
const char* const kCurrent[kFolderHeight] = {
    "................", "................", ".kkkkk..........", "kyyyyyk.........",
    "kyyyyyykkkkkkk..", "kyyyyyyyyyyyyk..", "kyykkkkkkkkkkkkk", "kyykBBBBBBBBBBBk",
    "kykBBBBBBBBBBBk.", "kykBBBBBBBBBBBk.", "kkBBBBBBBBBBBk..", "kkBBBBBBBBBBBk..",
    "kkkkkkkkkkkkk...", "................", "................",
};
const char* const kClosed[kFolderHeight] = {
    "................", "................", ".kkkkk..........", "kyyyyyk.........",
    "kyyyyyykkkkkkk..", "kyyyyyyyyyyyyk..", "kooooooooooooook", "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok", "kyyyyyyyyyyyyyok", "kyyyyyyyyyyyyyok", "kyyyyyyyyyyyyyok",
    "kkkkkkkkkkkkkkkk", "................", "................",
};

}  // namespace

void drawDrive(void* dc, sys::DriveType type, int x, int y) {
    const char* const* rows = kDisk;
    switch (type) {
        case sys::DriveType::Removable:
            rows = kFloppy;
            break;
        case sys::DriveType::Remote:
            rows = kNetwork;
            break;
        case sys::DriveType::CDRom:
            rows = kOptical;
            break;
        case sys::DriveType::RamDisk:
            rows = kRam;
            break;
        case sys::DriveType::Fixed:
            break;
    }
    draw(dc, rows, kDriveWidth, kDriveHeight, x, y);
}

void drawFolder(void* dc, core::Role role, int x, int y) {
    const char* const* rows = role == core::Role::Path      ? kOpen
                              : role == core::Role::Current ? kCurrent
                                                            : kClosed;
    draw(dc, rows, kFolderWidth, kFolderHeight, x, y);
}

}  // namespace glyphs
