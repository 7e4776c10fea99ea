// SPDX-License-Identifier: MIT
// Alphabetical order and case folding by the user locale's rules.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/nametable.h"
#include "core/sorting.h"

namespace sys {

// Compares two names alphabetically without regard to case (CompareStringEx with the user's
// locale), as a sorted system list box orders its entries: <0, 0 or >0.
int compareNames(std::string_view a, std::string_view b);

// Sorts names by compareNames; names equal under it keep the order of their code units, so
// the result never depends on the order they were read in. Each name's sort key (LCMapStringEx,
// LCMAP_SORTKEY, the same order as CompareStringEx) is made once, and the keys are compared.
//
// The order is made while the table fills (core::SortWhileFilling): runs of names are keyed and
// sorted on threads while the next ones arrive, and merged on threads once the last is in.
std::unique_ptr<core::SortWhileFilling> sortWhileFilling(core::NameTable& names);

// The same for names all at hand: a table of them in that order, or the names put in it.
core::NameTable sortedTable(const std::vector<std::string>& names);
void sortNames(std::vector<std::string>& names);

// The same order, by CompareStringEx in every comparison (the yardstick of sortNames).
void sortNamesByComparison(std::vector<std::string>& names);

// The lower-case form of one character by the user locale's rules (LCMapStringEx).
char32_t lowerChar(char32_t c);

}  // namespace sys
