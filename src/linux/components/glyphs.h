// Row glyphs from the desktop's icon theme, with the style's own pixmaps where the theme has none.
#pragma once

#include <QIcon>

#include "dirtree.h"
#include "drives.h"

QIcon driveGlyph(sys::DriveType type);
QIcon folderGlyph(dirtree::Role role);
