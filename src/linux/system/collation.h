// SPDX-License-Identifier: MIT
// Alphabetical order of names by the user locale's collation.
#pragma once

#include <memory>

#include "core/sorting.h"
#include "nametable.h"

namespace sys {

// Begins making the user locale's collator on a thread of its own, so that ICU's loading of it
// overlaps the rest of the start-up; the first sort takes it over.
void prepareCollation();

// Sorts names alphabetically without regard to case by the user locale's collation (ICU's,
// at secondary strength; the "C" and "POSIX" locales take ICU's root collation). Names equal
// under that order (such as "a" and "A") are put in byte order, so the result never depends on
// the order they were read in. Each name's sort key is made once, and only its first bytes are
// kept; names whose first bytes agree are compared by the collator.
//
// The order is made while the table fills (core::SortWhileFilling): each chunk of names is keyed
// and sorted as it comes, on other threads, the chunks of a run are merged there, and the runs
// are merged, on as many threads, once the last name is in. Only the offsets are put in order; the
// names stay where they were read, since laying them out anew would cost a second copy of them at
// the peak (a million names take about 48 MB). threads: how many sort; 0 for one per usable
// processor (at most 8).
std::unique_ptr<core::SortWhileFilling> sortWhileFilling(NameTable& names, unsigned threads = 0);

}  // namespace sys
