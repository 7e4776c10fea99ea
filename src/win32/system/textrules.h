// SPDX-License-Identifier: MIT
// The user locale's rules of case and order, for the core.
#pragma once

#include "core/text.h"

namespace sys {

// Case folding and lower-casing by LCMapStringEx, order by CompareStringEx (without regard to
// case, as a sorted list box orders its entries), all with the user's locale.
const core::TextRules& textRules();

}  // namespace sys
