#include "glyphs.h"

#include <QApplication>
#include <QStyle>

namespace {

QIcon themed(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

QIcon loadDriveGlyph(sys::DriveType type) {
    switch (type) {
        case sys::DriveType::Removable:
            return themed("drive-removable-media", QStyle::SP_DriveFDIcon);
        case sys::DriveType::Remote:
            return themed("folder-remote", QStyle::SP_DriveNetIcon);
        case sys::DriveType::CDRom:
            return themed("drive-optical", QStyle::SP_DriveCDIcon);
        case sys::DriveType::RamDisk:
            return themed("media-flash", QStyle::SP_DriveHDIcon);
        case sys::DriveType::Fixed:
            break;
    }
    return themed("drive-harddisk", QStyle::SP_DriveHDIcon);
}

QIcon loadFolderGlyph(dirtree::Role role) {
    switch (role) {
        case dirtree::Role::Path:
            return themed("folder-open", QStyle::SP_DirOpenIcon);
        case dirtree::Role::Current:
            return themed("folder-visiting", QStyle::SP_DirOpenIcon);
        case dirtree::Role::Subfolder:
            break;
    }
    return themed("folder", QStyle::SP_DirClosedIcon);
}

}  // namespace

// Looking the theme up is slow the first time: done on first use, then kept.
QIcon driveGlyph(sys::DriveType type) {
    static QIcon glyphs[5];
    QIcon& g = glyphs[static_cast<int>(type)];
    if (g.isNull())
        g = loadDriveGlyph(type);
    return g;
}

QIcon folderGlyph(dirtree::Role role) {
    static QIcon glyphs[3];
    QIcon& g = glyphs[static_cast<int>(role)];
    if (g.isNull())
        g = loadFolderGlyph(role);
    return g;
}
