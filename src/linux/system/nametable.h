// SPDX-License-Identifier: MIT
// The compact list of names is the core's; the system layer fills it.
#pragma once

#include "core/nametable.h"

namespace sys {
using core::NameTable;
}
