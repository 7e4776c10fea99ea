// SPDX-License-Identifier: MIT
#include "collation.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "text.h"

namespace sys {

namespace {

// CompareStringEx answers 1, 2 or 3 for less, equal or greater; taking off CSTR_EQUAL (2) gives
// -1, 0 or 1.
int compareWide(const std::wstring& a, const std::wstring& b) {
    const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                  static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  nullptr, nullptr, 0);
    return r - CSTR_EQUAL;
}

// Expects a code point up to 0x10FFFF. Above 0xFFFF it makes a surrogate pair: 0x1F600 leaves v =
// 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
std::wstring utf16Of(char32_t c) {
    if (c < 0x10000)
        return std::wstring(1, static_cast<wchar_t>(c));
    const char32_t v = c - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

// A name's sort key, kept in the arena: one call for the usual name, whose key fits the buffer.
std::basic_string_view<unsigned char> keepSortKey(std::wstring_view name, core::SortArena& arena) {
    if (name.empty())
        return {};
    const int length = static_cast<int>(name.size());
    unsigned char buffer[1024];
    // With LCMAP_SORTKEY the output is bytes and its size is counted in bytes, although the
    // parameter is a wide string; hence the cast and the plain sizeof.
    int n =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      length, reinterpret_cast<LPWSTR>(buffer), sizeof buffer, nullptr, nullptr, 0);
    if (n > 0)
        return {arena.keep(buffer, static_cast<std::size_t>(n)), static_cast<std::size_t>(n)};
    // The key did not fit: ask for its length, then make it in a buffer of that size. If this
    // fails too, the name gets an empty key, as an empty name does, and sorts before names that
    // have one.
    n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      length, nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<unsigned char> key(static_cast<std::size_t>(n));
    n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      length, reinterpret_cast<LPWSTR>(key.data()), n, nullptr, nullptr, 0);
    if (n <= 0)
        return {};
    return {arena.keep(key.data(), static_cast<std::size_t>(n)), static_cast<std::size_t>(n)};
}

}  // namespace

int compareNames(std::string_view a, std::string_view b) {
    return compareWide(widen(a), widen(b));
}

namespace {

constexpr std::size_t kRunNames = 2048;  // names keyed and sorted together on one thread
// The upper limit; sortWhileFilling takes fewer on a machine with few cores.
constexpr unsigned kThreads = 4;

// The platform's part of the sort: each name's whole sort key (LCMapStringEx, the order of
// CompareStringEx), so that no comparison calls the system; names whose keys are equal (case
// twins) go by their UTF-16 code units.
struct WindowsKeys {
    struct Key {
        std::uint64_t head;          // the first 8 bytes, as a number that compares as they do
        const unsigned char* bytes;  // the whole key, kept in the run's arena
        std::uint32_t size;
    };

    Key key(std::string_view name, core::SortArena& arena) const {
        const std::basic_string_view<unsigned char> bytes = keepSortKey(widen(name), arena);
        Key k{0, bytes.data(), static_cast<std::uint32_t>(bytes.size())};
        for (std::size_t i = 0; i < 8; ++i)
            k.head = k.head << 8 | (i < bytes.size() ? bytes[i] : 0u);
        return k;
    }
    int order(const Key& a, const Key& b) const {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        const std::uint32_t common = std::min(a.size, b.size);
        const int r = common != 0 ? std::memcmp(a.bytes, b.bytes, common) : 0;
        if (r != 0)
            return r;
        return a.size == b.size ? 0 : a.size < b.size ? -1 : 1;
    }
    bool before(const char* x, const char* y) const { return widen(x) < widen(y); }
};

}  // namespace

std::unique_ptr<core::SortWhileFilling> sortWhileFilling(core::NameTable& names) {
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    return std::make_unique<core::KeyedSort<WindowsKeys>>(
        names, [](std::size_t) { return WindowsKeys{}; },
        core::SortOptions{std::min(kThreads, cores - 1), kRunNames});
}

// The sort is attached to the table while it is still empty; the names go in, and the table is
// read after more() and finish(), once its order is complete.
core::NameTable sortedTable(const std::vector<std::string>& names) {
    core::NameTable table;
    const std::unique_ptr<core::SortWhileFilling> order = sortWhileFilling(table);
    for (const std::string& name : names) table.add(name);
    order->more();
    order->finish();
    return table;
}

void sortNames(std::vector<std::string>& names) {
    const core::NameTable table = sortedTable(names);
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = table[i];
}

// Widens each name once and sorts on that text, so the comparisons repeat the system call but not
// the conversion.
void sortNamesByComparison(std::vector<std::string>& names) {
    struct Keyed {
        std::wstring key;
        std::string name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    // The braces evaluate from left to right, so the name is widened before it is moved away.
    for (std::string& name : names) keyed.push_back({widen(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        const int r = compareWide(x.key, y.key);
        // Case twins go by code units, as in WindowsKeys::before. std::sort is not stable, so
        // without this their order could depend on the input.
        return r != 0 ? r < 0 : x.key < y.key;
    });
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].name);
}

// Lone surrogates and values above 0x10FFFF are no characters and come back unchanged, before
// utf16Of could make invalid text of them.
char32_t lowerChar(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    const std::wstring in = utf16Of(c);
    wchar_t out[4] = {};
    const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE, in.data(),
                                static_cast<int>(in.size()), out, 4, nullptr, nullptr, 0);
    if (n == 1)
        return out[0];
    // Joins a surrogate pair again: 0xD801 0xDC28 gives 0x10000 + 0x400 + 0x28 = 0x10428.
    if (n == 2 && out[0] >= 0xD800 && out[0] < 0xDC00)
        return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(out[1]) - 0xDC00);
    // The mapping failed or gave something other than one character: keep the input.
    return c;
}

}  // namespace sys
