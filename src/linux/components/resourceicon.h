// SPDX-License-Identifier: MIT
// Icons from XPM pictures in the program's resources.
#pragma once

#include <QIcon>
#include <QString>

// The XPM picture at resource `path` as an icon; a null icon when it is missing or malformed.
// Decoded by Qt's built-in XPM reader straight from the picture's strings, so no image-format
// plugin, MIME type look-up or icon engine is loaded for it.
QIcon xpmResourceIcon(const QString& path);
