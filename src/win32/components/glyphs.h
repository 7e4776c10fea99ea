// SPDX-License-Identifier: MIT
// The glyphs of the drive selector (16 by 11) and the folder list (16 by 15), 16 colours: the
// icon resources of glyphs.rc, which every program showing the controls links in.
#pragma once

#include "core/folderentries.h"
#include "drives.h"

namespace glyphs {

constexpr int kDriveWidth = 16, kDriveHeight = 11;
constexpr int kFolderWidth = 16, kFolderHeight = 15;

// Draws a glyph with its top-left corner at x, y on a device context (an HDC); the colour of
// its bottom-left pixel is transparent.
void drawDrive(void* dc, sys::DriveType type, int x, int y);
void drawFolder(void* dc, core::Role role, int x, int y);

}  // namespace glyphs
