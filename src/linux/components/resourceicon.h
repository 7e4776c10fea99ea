// SPDX-License-Identifier: MIT
// Icons from XPM pictures in the program's resources.
#pragma once

#include <QIcon>
#include <QString>

#include <QImage>

// The XPM picture at resource `path`; a null image when it is missing or malformed. Decoded by
// Qt's built-in XPM reader straight from the picture's strings, so no image-format plugin, MIME
// type look-up or icon engine is loaded for it.
QImage xpmResourceImage(const QString& path);

// The same picture as an icon; a null icon when it is missing or malformed.
QIcon xpmResourceIcon(const QString& path);
