// SPDX-License-Identifier: MIT
#include "glyphs.h"

#include <QImage>
#include <QPixmap>

#include "resourceicon.h"

// The glyphs live in this static library: their resource is registered here, on first use.
static void registerGlyphs() {
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stands at file scope.
    Q_INIT_RESOURCE(glyphs);
}

namespace {

// A glyph from the resources, with its bottom-left pixel's colour made transparent.
QIcon load(const char* name) {
    // A static local is initialised once, so registration runs on the first load only; the comma
    // gives the void call a value.
    static const bool registered = (registerGlyphs(), true);
    (void)registered;
    QImage image = xpmResourceImage(QStringLiteral(":/glyphs/%1.xpm").arg(QLatin1String(name)));
    if (image.isNull())
        return {};
    // In this format setPixel takes a colour rather than a palette index, and each pixel has an
    // alpha value to clear.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this pixel too; pixels of the same colour inside the
    // drawing also become transparent.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QIcon(QPixmap::fromImage(image));
}

const char* driveGlyphName(sys::DriveType type) {
    switch (type) {
        case sys::DriveType::Removable:
            return "drive-removable";
        case sys::DriveType::Remote:
            return "drive-remote";
        case sys::DriveType::CDRom:
            return "drive-optical";
        case sys::DriveType::RamDisk:
            return "drive-ram";
        case sys::DriveType::Fixed:
            break;
    }
    return "drive-fixed";
}

const char* folderGlyphName(core::Role role) {
    switch (role) {
        case core::Role::Path:
            return "folder-open";
        case core::Role::Current:
            return "folder-current";
        case core::Role::Subfolder:
            break;
    }
    return "folder-closed";
}

}  // namespace

// Loaded on first use, then kept.
QIcon driveGlyph(sys::DriveType type) {
    static QIcon glyphs[5];
    QIcon& g = glyphs[static_cast<int>(type)];
    // A glyph that failed to load is still null here, so the next call tries again.
    if (g.isNull())
        g = load(driveGlyphName(type));
    return g;
}

QIcon folderGlyph(core::Role role) {
    // Indexed by the role's number, so the roles must stay within 0 to 2.
    static QIcon glyphs[3];
    QIcon& g = glyphs[static_cast<int>(role)];
    if (g.isNull())
        g = load(folderGlyphName(role));
    return g;
}
