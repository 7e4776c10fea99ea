// SPDX-License-Identifier: MIT
// The layout rule of a stored form: places are scaled by the measured text height over the
// designed one; a rectangle's right and bottom edges are scaled and its size taken from them.
#pragma once

#include <cmath>

namespace core {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline int scaleValue(int v, int measured, int designed) {
    return static_cast<int>(std::lround(static_cast<double>(v) * measured / designed));
}

inline Rect scaleRect(const Rect& r, int measured, int designed) {
    const int left = scaleValue(r.left, measured, designed);
    const int top = scaleValue(r.top, measured, designed);
    const int right = scaleValue(r.left + r.width, measured, designed);
    const int bottom = scaleValue(r.top + r.height, measured, designed);
    return Rect{left, top, right - left, bottom - top};
}

// Whether the layout is scaled at all: only when the measured text height differs from the
// designed one.
inline bool needsScaling(int measured, int designed) {
    return designed > 0 && measured != designed;
}

// The font's pixel height for the screen: the designed height at 96 pixels per inch times the
// screen's pixels per inch over 96, rounded to nearest.
inline int fontPixelsFor(int designedPixels, double screenDpi) {
    return static_cast<int>(std::lround(designedPixels * screenDpi / 96.0));
}

}  // namespace core
