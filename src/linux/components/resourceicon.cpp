// SPDX-License-Identifier: MIT
#include "resourceicon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <vector>

QImage xpmResourceImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // An XPM file is C source: its rows are the string literals, in order, without escapes.
    std::vector<QByteArray> rows;
    for (qsizetype open = text.indexOf('"'); open >= 0;) {
        const qsizetype close = text.indexOf('"', open + 1);
        if (close < 0)
            break;
        rows.push_back(text.mid(open + 1, close - open - 1));
        open = text.indexOf('"', close + 1);
    }
    // The reader trusts the header "<width> <height> <colours> <characters per pixel>" for the
    // number of rows, so check it first.
    if (rows.empty())
        return {};
    const QList<QByteArray> header = rows.front().simplified().split(' ');
    bool heightOk = false, coloursOk = false;
    const int height = header.size() >= 4 ? header[1].toInt(&heightOk) : 0;
    const int colours = header.size() >= 4 ? header[2].toInt(&coloursOk) : 0;
    if (!heightOk || !coloursOk || height <= 0 || colours <= 0 ||
        rows.size() < 1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(height))
        return {};
    std::vector<const char*> lines;
    lines.reserve(rows.size());
    for (const QByteArray& row : rows) lines.push_back(row.constData());
    return QImage(lines.data());
}

QIcon xpmResourceIcon(const QString& path) {
    const QImage image = xpmResourceImage(path);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
