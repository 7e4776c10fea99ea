#include "collation.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

#include "path.h"

namespace sys {

NameTable sortedByCollation(const NameTable& names) {
    const QLocale locale;  // the user locale, unless the program sets another
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The "C" locale compares code units as they are; fold case first to keep the order
    // independent of case there too.
    const bool foldFirst = locale.language() == QLocale::C;

    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        QString text = decodedName(names[i]);
        keys.push_back(collator.sortKey(foldFirst ? text.toCaseFolded() : text));
    }
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    keys.clear();
    keys.shrink_to_fit();

    NameTable out;
    out.reserve(names.size(), names.nameBytes());
    for (std::uint32_t i : order) out.add(names[i]);
    return out;
}

}  // namespace sys
