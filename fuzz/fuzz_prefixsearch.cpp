// SPDX-License-Identifier: MIT
// The prefix search on arbitrary entries (any bytes) and keystrokes, both variants.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/prefixsearch.h"
#include "textrules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: entries separated by 0x00 up to a 0x01 byte, then keystrokes as (char, delay) pairs.
    std::vector<std::string> entries(1);
    std::size_t i = 0;
    for (; i < size && data[i] != 0x01; ++i) {
        if (data[i] == 0x00)
            entries.emplace_back();
        else
            entries.back().push_back(static_cast<char>(data[i]));
    }
    const auto list = core::SearchEntries::of(entries);
    core::PrefixSearch inList(sys::textRules()), inDropDown(sys::textRules());
    std::int64_t ms = 0;
    for (++i; i + 1 < size; i += 2) {
        const char32_t ch = data[i] < 0x80 ? data[i] : 0x400 + data[i];  // some non-ASCII too
        ms += std::int64_t{data[i + 1]} * 4;
        for (const core::SearchResult& r :
             {inList.typeInList(ch, ms, list), inDropDown.typeInDropDown(ch, ms, list)})
            if (r.select && *r.select >= entries.size())
                __builtin_trap();
    }
    return 0;
}
