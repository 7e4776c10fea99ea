// SPDX-License-Identifier: MIT
#include "collation.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>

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

// Appends a name's sort key: one call for the usual name, whose key fits the buffer.
void appendSortKey(std::string& out, std::wstring_view name) {
    if (name.empty())
        return;
    const int length = static_cast<int>(name.size());
    char buffer[1024];
    int n =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      length, reinterpret_cast<LPWSTR>(buffer), sizeof buffer, nullptr, nullptr, 0);
    if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
        return;
    }
    n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(),
                      length, nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.data(), length,
                  reinterpret_cast<LPWSTR>(out.data() + at), n, nullptr, nullptr, 0);
}

}  // namespace

int compareNames(std::string_view a, std::string_view b) {
    return compareWide(widen(a), widen(b));
}

std::string sortKey(std::wstring_view name) {
    std::string key;
    appendSortKey(key, name);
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

namespace {

constexpr std::size_t kRunNames = 2048;  // names keyed and sorted together on one thread
constexpr unsigned kThreads = 4;

// A run of names and their keys, each kept in one buffer.
struct Run {
    struct Entry {
        std::uint32_t name, nameLength, key, keyLength;
    };
    std::string names, keys;
    std::vector<Entry> entries;

    std::string_view name(const Entry& e) const { return {names.data() + e.name, e.nameLength}; }
    std::string_view key(const Entry& e) const { return {keys.data() + e.key, e.keyLength}; }

    void add(std::string_view name) {
        entries.push_back({static_cast<std::uint32_t>(names.size()),
                           static_cast<std::uint32_t>(name.size()), 0, 0});
        names.append(name);
    }
    // Whether a comes before b: by key, then by code units.
    bool before(const Entry& a, const Run& bRun, const Entry& b) const {
        const int r = key(a).compare(bRun.key(b));
        return r != 0 ? r < 0 : widen(name(a)) < widen(bRun.name(b));
    }
    void keyAndSort() {
        keys.reserve(names.size() * 3);
        std::wstring wide;
        for (Entry& e : entries) {
            wide = widen(name(e));
            e.key = static_cast<std::uint32_t>(keys.size());
            appendSortKey(keys, wide);
            e.keyLength = static_cast<std::uint32_t>(keys.size() - e.key);
        }
        std::sort(entries.begin(), entries.end(),
                  [this](const Entry& a, const Entry& b) { return before(a, *this, b); });
    }
};

// An entry of a sorted run, as the runs are merged.
struct Ref {
    const Run* run;
    const Run::Entry* entry;
};

// Merges sorted sequences, giving each entry to `out` in order.
template <class Out>
void mergeAll(const std::vector<std::vector<Ref>>& sequences, Out&& out) {
    struct Head {
        const Ref* at;
        const Ref* end;
    };
    const auto after = [](const Head& a, const Head& b) {
        return b.at->run->before(*b.at->entry, *a.at->run, *a.at->entry);
    };
    std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
    for (const std::vector<Ref>& s : sequences)
        if (!s.empty())
            heads.push({s.data(), s.data() + s.size()});
    while (heads.size() > 1) {
        Head h = heads.top();
        heads.pop();
        out(*h.at);
        if (++h.at != h.end)
            heads.push(h);
    }
    if (!heads.empty())
        for (const Ref* r = heads.top().at; r != heads.top().end; ++r) out(*r);
}

}  // namespace

struct NameSorter::State {
    std::mutex lock;
    std::condition_variable more;
    std::deque<Run*> waiting;  // full runs not yet taken by a thread
    bool closing = false;
    std::exception_ptr failed;
    std::vector<std::unique_ptr<Run>> runs;  // in the order they were filled
    std::unique_ptr<Run> filling = std::make_unique<Run>();
    std::vector<std::thread> threads;
    std::size_t count = 0;
    bool started = false;

    void serve() {
        for (;;) {
            Run* run = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                more.wait(hold, [this] { return closing || !waiting.empty(); });
                if (waiting.empty())
                    return;
                run = waiting.front();
                waiting.pop_front();
            }
            try {
                run->keyAndSort();
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                if (!failed)
                    failed = std::current_exception();
            }
        }
    }
    void hand(std::unique_ptr<Run> run) {
        if (!started) {
            started = true;
            const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            try {
                for (unsigned i = 0; i < std::min(kThreads, cores - 1); ++i)
                    threads.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                // As many as could be started; with none, each run is keyed here.
            }
        }
        if (threads.empty()) {
            run->keyAndSort();
            runs.push_back(std::move(run));
            return;
        }
        Run* handed = run.get();
        runs.push_back(std::move(run));  // owned before a thread can take it
        {
            const std::lock_guard<std::mutex> hold(lock);
            waiting.push_back(handed);
        }
        more.notify_one();
    }
    // Waits for the threads; with `abandon`, the runs no thread has begun are left unsorted.
    void stop(bool abandon) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            closing = true;
            if (abandon)
                waiting.clear();
        }
        more.notify_all();
        for (std::thread& t : threads) t.join();
        threads.clear();
    }
};

NameSorter::NameSorter() : state_(std::make_unique<State>()) {}

NameSorter::~NameSorter() {
    state_->stop(true);
}

void NameSorter::add(std::string_view name) {
    State& s = *state_;
    s.filling->add(name);
    ++s.count;
    if (s.filling->entries.size() == kRunNames) {
        s.hand(std::move(s.filling));
        s.filling = std::make_unique<Run>();
    }
}

std::size_t NameSorter::size() const {
    return state_->count;
}

core::NameTable NameSorter::take() {
    State& s = *state_;
    // The last run is keyed here, while the threads finish theirs.
    std::unique_ptr<Run> last = std::move(s.filling);
    s.filling = std::make_unique<Run>();
    if (!last->entries.empty())
        last->keyAndSort();
    s.stop(false);
    s.started = false;
    s.closing = false;
    if (s.failed)
        std::rethrow_exception(std::exchange(s.failed, nullptr));
    std::vector<std::unique_ptr<Run>> runs = std::move(s.runs);
    s.runs.clear();
    if (!last->entries.empty())
        runs.push_back(std::move(last));
    std::size_t bytes = 0;
    for (const auto& r : runs) bytes += r->names.size() + r->entries.size();
    core::NameTable table;
    table.reserve(s.count, bytes);
    s.count = 0;
    // The runs are merged in groups on threads, and the groups here.
    const std::size_t groups = std::min<std::size_t>(kThreads, (runs.size() + 1) / 2);
    std::vector<std::vector<Ref>> merged(groups);
    const auto mergeGroup = [&](std::size_t g) {
        std::vector<std::vector<Ref>> refs;
        for (std::size_t r = g; r < runs.size(); r += groups) {
            std::vector<Ref>& one = refs.emplace_back();
            one.reserve(runs[r]->entries.size());
            for (const Run::Entry& e : runs[r]->entries) one.push_back({runs[r].get(), &e});
        }
        mergeAll(refs, [&](const Ref& ref) { merged[g].push_back(ref); });
    };
    std::vector<std::thread> mergers;
    std::exception_ptr failed;
    std::mutex failing;
    for (std::size_t g = 1; g < groups; ++g) {
        try {
            mergers.emplace_back([&, g] {
                try {
                    mergeGroup(g);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(failing);
                    failed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            mergeGroup(g);  // no thread for it
        }
    }
    try {
        if (groups > 0)
            mergeGroup(0);
    } catch (...) {
        failed = std::current_exception();
    }
    for (std::thread& t : mergers) t.join();
    if (failed)
        std::rethrow_exception(failed);
    mergeAll(merged, [&](const Ref& ref) { table.add(ref.run->name(*ref.entry)); });
    return table;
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
