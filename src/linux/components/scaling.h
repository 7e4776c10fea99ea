// The layout rule of a stored form: places are scaled by the measured text height over the
// designed one; a rectangle's right and bottom edges are scaled and its size taken from them.
#pragma once

#include <QRect>
#include <cmath>

inline int scaleValue(int v, int measured, int designed) {
    return static_cast<int>(std::lround(static_cast<double>(v) * measured / designed));
}

inline QRect scaleRect(const QRect& r, int measured, int designed) {
    const int left = scaleValue(r.x(), measured, designed);
    const int top = scaleValue(r.y(), measured, designed);
    const int right = scaleValue(r.x() + r.width(), measured, designed);
    const int bottom = scaleValue(r.y() + r.height(), measured, designed);
    return QRect(left, top, right - left, bottom - top);
}

// The font's pixel height for the screen: the designed height at 96 pixels per inch times the
// screen's pixels per inch over 96, rounded to nearest.
inline int fontPixelsFor(int designedPixels, double screenDpi) {
    return static_cast<int>(std::lround(designedPixels * screenDpi / 96.0));
}
