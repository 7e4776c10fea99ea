// SPDX-License-Identifier: MIT
// The layout rule of a stored form on Qt's rectangles (the rule itself is in the core).
#pragma once

#include <QRect>

#include "core/scaling.h"

using core::fontPixelsFor;
using core::scaleValue;

inline QRect scaleRect(const QRect& r, int measured, int designed) {
    const core::Rect s =
        core::scaleRect(core::Rect{r.x(), r.y(), r.width(), r.height()}, measured, designed);
    return QRect(s.left, s.top, s.width, s.height);
}
