// SPDX-License-Identifier: MIT
// Case rules for the core's tests, the same on every platform: ASCII, the Latin-1 letters and
// the Russian alphabet.
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace coretest {

class TableRules final : public core::TextRules {
  public:
    char32_t fold(char32_t c) const override {
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
            (c >= 0x410 && c <= 0x42F))
            return c + 0x20;
        if (c == 0x401)  // Ё
            return 0x451;
        if (c == 0x212A)  // the Kelvin sign folds to an ASCII letter
            return U'k';
        return c;
    }
    std::string lower(std::string_view utf8) const override {
        std::u32string text = core::toUtf32(utf8);
        for (char32_t& c : text) c = fold(c);
        return core::toUtf8(text);
    }
    int collate(std::string_view a, std::string_view b) const override {
        const std::string x = lower(a), y = lower(b);
        return x.compare(y);
    }
};

inline const core::TextRules& rules() {
    static const TableRules r;
    return r;
}

}  // namespace coretest
