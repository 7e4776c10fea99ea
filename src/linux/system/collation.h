// SPDX-License-Identifier: MIT
// Alphabetical order of names by the user locale's collation.
#pragma once

#include <utility>
#include <vector>

#include "nametable.h"

namespace sys {

// Sorts names alphabetically without regard to case by the user locale's collation (in the "C"
// locale: by their bytes with ASCII case folded). Names equal under that order (such as "a" and
// "A") are put in byte order, so the result never depends on the order they were read in. No
// sort keys are made: names of printable ASCII compare by a table of the collation's own
// weights, the rest by the collator directly.
void sortByCollation(NameTable& names);
NameTable sortedByCollation(const NameTable& names);

// The same order, kept while a table fills: each run of names is sorted as it comes, and runs
// are merged as they pile up, so that little is left to do once the last name is in.
class SortWhileFilling {
  public:
    explicit SortWhileFilling(NameTable& names);
    // After names have been added.
    void more();
    // After the last name: the whole table is in order, and laid out so (NameTable::compact).
    void finish();

  private:
    void pushRun(std::size_t end);
    void mergeLastTwoRuns();

    NameTable& names_;
    const void* collator_;
    std::vector<std::pair<std::size_t, std::size_t>> runs_;  // start and length, in order
    std::size_t sorted_ = 0;
};

}  // namespace sys
