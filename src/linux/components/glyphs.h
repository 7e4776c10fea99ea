// SPDX-License-Identifier: MIT
// The row glyphs: one per drive type (16 by 11) and one per folder-list role (16 by 15), drawn
// by this project in 16 colours and kept as resources, so that they never depend on the
// desktop's icon theme. The colour of a glyph's bottom-left pixel is transparent.
#pragma once

#include <QIcon>

#include "core/folderentries.h"
#include "drives.h"

QIcon driveGlyph(sys::DriveType type);
QIcon folderGlyph(core::Role role);
