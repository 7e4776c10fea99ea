// SPDX-License-Identifier: MIT
#include "textrules.h"

#include "collation.h"
#include "text.h"

namespace sys {

namespace {

// Passes the core's case and order questions on to lowerChar, lowerText and compareNames, so its
// comparisons follow the same rules as this folder's own code.
class WindowsRules final : public core::TextRules {
  public:
    char32_t fold(char32_t c) const override { return lowerChar(c); }
    std::string lower(std::string_view utf8) const override { return lowerText(utf8); }
    int collate(std::string_view a, std::string_view b) const override {
        return compareNames(a, b);
    }
};

}  // namespace

const core::TextRules& textRules() {
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const WindowsRules rules;
    return rules;
}

}  // namespace sys
