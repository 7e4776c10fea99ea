// SPDX-License-Identifier: MIT
#include "filerules.h"

#include "text.h"

namespace core {

namespace {

// Wildcard match with "*" (any run) and "?" (one byte), ASCII case folded, backtracking to the
// last "*" on a mismatch.
bool matchWildcard(std::string_view name, std::string_view pat) {
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || foldAscii(pat[p]) == foldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

bool matchesPattern(std::string_view name, std::string_view pat) {
    if (pat.empty())
        return false;
    if (matchWildcard(name, pat))
        return true;
    // "stem.*" also matches a name without a dot that matches "stem".
    if (pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return matchWildcard(name, pat.substr(0, pat.size() - 2));
    return false;
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
    while (true) {
        const std::size_t semi = mask.find(';');
        std::string_view pat = mask.substr(0, semi);
        while (!pat.empty() && pat.front() == ' ') pat.remove_prefix(1);
        while (!pat.empty() && pat.back() == ' ') pat.remove_suffix(1);
        if (matchesPattern(name, pat))
            return true;
        if (semi == std::string_view::npos)
            return false;
        mask.remove_prefix(semi + 1);
    }
}

}  // namespace core
