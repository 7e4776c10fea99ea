// SPDX-License-Identifier: MIT
// The user locale's rules of case and order, for the core.
#pragma once

#include "core/text.h"

namespace sys {

// Case folding by Unicode's rules, lower-casing and collation by the user locale's, through Qt.
const core::TextRules& textRules();

}  // namespace sys
