// SPDX-License-Identifier: MIT
#include "collation.h"

#include <windows.h>

#include <algorithm>

#include "text.h"

namespace sys {

namespace {

int compareWide(const std::wstring& a, const std::wstring& b) {
    const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                  static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  nullptr, nullptr, 0);
    return r - CSTR_EQUAL;
}

std::wstring utf16Of(char32_t c) {
    if (c < 0x10000)
        return std::wstring(1, static_cast<wchar_t>(c));
    const char32_t v = c - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

}  // namespace

int compareNames(std::string_view a, std::string_view b) {
    return compareWide(widen(a), widen(b));
}

std::string sortKey(std::wstring_view name) {
    if (name.empty())
        return {};
    const int n =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr, 0);
    std::string key(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      static_cast<int>(name.size()), reinterpret_cast<LPWSTR>(key.data()), n,
                      nullptr, nullptr, 0);
    return key;
}

void sortNames(std::vector<std::string>& names) {
    // A key is made once per name; the sort then compares bytes. Names equal under the keys keep
    // the order of their code units.
    struct Keyed {
        std::string key;
        std::wstring wide;
        std::string* name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::wstring wide = widen(name);
        std::string key = sortKey(wide);
        keyed.push_back({std::move(key), std::move(wide), &name});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        const int r = x.key.compare(y.key);
        return r != 0 ? r < 0 : x.wide < y.wide;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (Keyed& k : keyed) sorted.push_back(std::move(*k.name));
    names = std::move(sorted);
}

void sortNamesByComparison(std::vector<std::string>& names) {
    struct Keyed {
        std::wstring key;
        std::string name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) keyed.push_back({widen(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        const int r = compareWide(x.key, y.key);
        return r != 0 ? r < 0 : x.key < y.key;
    });
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].name);
}

char32_t lowerChar(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    const std::wstring in = utf16Of(c);
    wchar_t out[4] = {};
    const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE, in.data(),
                                static_cast<int>(in.size()), out, 4, nullptr, nullptr, 0);
    if (n == 1)
        return out[0];
    if (n == 2 && out[0] >= 0xD800 && out[0] < 0xDC00)
        return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(out[1]) - 0xDC00);
    return c;
}

}  // namespace sys
