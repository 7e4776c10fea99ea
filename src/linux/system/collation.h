// Alphabetical order of names by the user locale's collation.
#pragma once

#include "nametable.h"

namespace sys {

// Sorts names alphabetically without regard to case by the user locale's collation (in the "C"
// locale: by their bytes with ASCII case folded). Names equal under that order (such as "a" and
// "A") are put in byte order, so the result never depends on the order they were read in. No
// sort keys are made: names of printable ASCII compare by a table of the collation's own
// weights, the rest by the collator directly.
void sortByCollation(NameTable& names);
NameTable sortedByCollation(const NameTable& names);

}  // namespace sys
