// SPDX-License-Identifier: MIT
// windows.h for the component layer's own sources (never included by a header).
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "text.h"

// Window messages of the component layer's own.
constexpr UINT kNotifyParent = WM_APP + 1;  // a control reflects a parent notification
