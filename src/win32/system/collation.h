// SPDX-License-Identifier: MIT
// Alphabetical order and case folding by the user locale's rules.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/nametable.h"

namespace sys {

// Compares two names alphabetically without regard to case (CompareStringEx with the user's
// locale), as a sorted system list box orders its entries: <0, 0 or >0.
int compareNames(std::string_view a, std::string_view b);

// Sorts names by compareNames; names equal under it keep the order of their code units, so
// the result never depends on the order they were read in. Each name's sort key
// (LCMapStringEx, LCMAP_SORTKEY, the same order as CompareStringEx) is made once.
void sortNames(std::vector<std::string>& names);

// Sorts names in sortNames's order while they are still coming: they are taken in runs, each
// run keyed and sorted on a thread of its own while the next ones arrive, and the runs are
// merged at the end.
class NameSorter {
  public:
    NameSorter();
    ~NameSorter();  // waits for the threads
    NameSorter(const NameSorter&) = delete;
    NameSorter& operator=(const NameSorter&) = delete;

    void add(std::string_view name);
    std::size_t size() const;
    // All names added, in order; the sorter is empty afterwards. Raises what a thread raised.
    core::NameTable take();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The same order, by CompareStringEx in every comparison (the yardstick of sortNames).
void sortNamesByComparison(std::vector<std::string>& names);

// The lower-case form of one character by the user locale's rules (LCMapStringEx).
char32_t lowerChar(char32_t c);

}  // namespace sys
