// SPDX-License-Identifier: MIT
#include "collation.h"

#include <sched.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <QLocale>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "core/sorting.h"

namespace sys {

namespace {

struct CloseCollator {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// A collator for one locale, caseless (secondary strength). The "C" and "POSIX" locales take
// ICU's root collation: caseless there too.
class Collator {
  public:
    explicit Collator(const std::string& locale) : locale_(locale) {
        const bool plain = locale == "C" || locale == "POSIX";
        UErrorCode status = U_ZERO_ERROR;
        coll_.reset(ucol_open(plain ? "" : locale.c_str(), &status));
        if (U_FAILURE(status) || !coll_) {
            status = U_ZERO_ERROR;
            coll_.reset(ucol_open("", &status));
        }
        if (coll_)
            ucol_setStrength(coll_.get(), UCOL_SECONDARY);
    }
    const std::string& locale() const { return locale_; }

    // <0, 0, >0 as a before, equal to, after b under the collation alone. Safe on any thread.
    int compare(const char* a, const char* b) const {
        if (!coll_)
            return std::strcmp(a, b);
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(coll_.get(), a, -1, b, -1, &status);
        return U_FAILURE(status) ? 0 : static_cast<int>(r);
    }

    // The first `length` bytes of the name's sort key, at most N (zeros after them). Keys that
    // differ order their names as compare() does; equal keys leave it to compare(). Safe on any
    // thread.
    template <std::size_t N>
    std::array<std::uint8_t, N> keyPrefix(std::string_view name, std::size_t length) const {
        std::array<std::uint8_t, N> bytes{};
        if (!coll_)
            return bytes;
        UCharIterator it;
        uiter_setUTF8(&it, name.data(), static_cast<int32_t>(name.size()));
        std::uint32_t state[2] = {0, 0};
        UErrorCode status = U_ZERO_ERROR;
        ucol_nextSortKeyPart(coll_.get(), &it, state, bytes.data(),
                             static_cast<int32_t>(std::min(length, N)), &status);
        if (U_FAILURE(status))
            return {};
        return bytes;
    }

  private:
    std::string locale_;
    std::unique_ptr<UCollator, CloseCollator> coll_;
};

std::string collationName(const QLocale& locale) {
    return locale.language() == QLocale::C ? std::string("C") : locale.name().toStdString();
}

// A collator being made on a thread of its own while the program starts.
struct Prepared {
    std::thread thread;
    std::shared_ptr<const Collator> collator;  // set by the thread
    ~Prepared() {
        if (thread.joinable())
            thread.join();
    }
};
Prepared& prepared() {
    static Prepared p;
    return p;
}

std::shared_ptr<const Collator> collatorFor(const QLocale& locale) {
    static std::shared_ptr<const Collator> cached;
    if (Prepared& p = prepared(); p.thread.joinable()) {
        p.thread.join();
        cached = std::move(p.collator);
    }
    const std::string name = collationName(locale);
    if (!cached || cached->locale() != name)
        cached = std::make_shared<const Collator>(name);
    return cached;
}

// The platform's part of the sort: the first bytes of each name's sort key, compared as numbers;
// names they leave level go to the collator, and those it leaves equal to their bytes. A sort of
// many names takes 28 bytes, which reach past the first two words of most names, so that few of
// its comparisons need the collator; a sort of fewer takes 12, which are made in half the time
// and leave few of them level there.
struct IcuKeys {
    // 32-bit words, so that with the name's offset an entry takes 32 bytes (a million names sort
    // in 32 MB beside the table).
    static constexpr std::size_t kWords = 7;
    struct Key {
        std::uint32_t word[kWords];
    };
    std::shared_ptr<const Collator> collator;
    std::size_t length;  // of the keys, in bytes: 4 * kWords at most

    Key key(std::string_view name, core::SortArena&) const {
        const std::array<std::uint8_t, 4 * kWords> bytes =
            collator->keyPrefix<4 * kWords>(name, length);
        Key k{};
        for (std::size_t w = 0; w < kWords; ++w)
            for (std::size_t i = 0; i < 4; ++i) k.word[w] = k.word[w] << 8 | bytes[4 * w + i];
        return k;
    }
    int order(const Key& a, const Key& b) const {
        for (std::size_t w = 0; w < kWords; ++w)
            if (a.word[w] != b.word[w])
                return a.word[w] < b.word[w] ? -1 : 1;
        return 0;
    }
    bool before(const char* x, const char* y) const {
        const int c = collator->compare(x, y);
        return c != 0 ? c < 0 : std::strcmp(x, y) < 0;
    }
};

// The processors this thread may run on.
unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

constexpr std::size_t kRun = 8192;    // names per run, merged from its sorted chunks
constexpr std::size_t kChunk = 1024;  // names keyed and sorted together as soon as they are in

}  // namespace

std::unique_ptr<core::SortWhileFilling> sortWhileFilling(NameTable& names, unsigned threads) {
    return std::make_unique<core::KeyedSort<IcuKeys>>(
        names,
        // The user locale's collator (unless set otherwise), taken when the first names need it.
        [](std::size_t count) {
            return IcuKeys{collatorFor(QLocale()), count < kChunk ? 12u : 4 * IcuKeys::kWords};
        },
        core::SortOptions{threads ? threads : std::min(usableProcessors(), 8u), kRun, kChunk});
}

void prepareCollation() {
    Prepared& p = prepared();
    if (p.thread.joinable())
        return;
    try {
        p.thread = std::thread([&p, name = collationName(QLocale())] {
            p.collator = std::make_shared<Collator>(name);
        });
    } catch (const std::exception&) {
        // No thread to be had: the collator is made when first needed.
    }
}

}  // namespace sys
