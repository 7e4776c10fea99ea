// Alphabetical order of names by the user locale's collation.
#pragma once

#include "nametable.h"

namespace sys {

// Sorts names alphabetically without regard to case by the user locale's collation. Each
// name's sort key is computed once; names equal under that order (such as "a" and "A") are
// put in byte order, so the result never depends on the order they were read in.
NameTable sortedByCollation(const NameTable& names);

}  // namespace sys
