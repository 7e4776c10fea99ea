// SPDX-License-Identifier: MIT
// The handle of a window, as the program passes it to the system layer: a widget on Qt.
#pragma once

class QWidget;

namespace sys {

using WindowHandle = QWidget*;

}  // namespace sys
