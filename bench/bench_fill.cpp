// Filling the file list: enumerate, filter, sort and fill the model, for folders of 10,000,
// 100,000 and 1,000,000 files made for the run, beside `ls -1` on the same folder (which sorts by
// the locale's collation too). Also the list's memory beyond the names, and what the view costs
// once a million names are in it.
#include <QApplication>
#include <QListView>
#include <cstdio>
#include <cstdlib>

#include "common.h"
#include "core/prefixsearch.h"
#include "filelist.h"
#include "namelistmodel.h"
#include "textrules.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("locale: %s\n", std::getenv("LANG") ? std::getenv("LANG") : "(unset)");
    std::printf("%10s %12s %12s %8s %14s\n", "files", "fill ms", "ls -1 ms", "ratio",
                "bytes/entry");
    for (std::size_t n : {10000u, 100000u, 1000000u}) {
        bench::Folder folder("fill-" + std::to_string(n));
        bench::makeFiles(folder.path(), n);
        const int runs = n >= 1000000 ? 3 : 7;
        NameListModel model;
        double overhead = 0;
        const double fill = bench::timeMs(runs, [&] {
            sys::NameTable names = filelist::fill(folder.path(), "*.*");
            overhead =
                static_cast<double>(names.overheadBytes()) / static_cast<double>(names.size());
            model.setNames(std::move(names));
        });
        const double ls =
            bench::timeMs(runs, [&] { bench::shell("ls -1 >/dev/null", folder.path()); });
        std::printf("%10zu %12.1f %12.1f %8.2f %14.1f\n", n, fill, ls, fill / ls, overhead);

        if (n == 1000000) {
            // The view over a million rows: layout, a jump to the end, and a search that matches
            // nothing (the worst case: every name is looked at).
            QListView view;
            view.setUniformItemSizes(true);
            view.resize(353, 161);
            const double attach = bench::timeMs(1, [&] {
                view.setModel(&model);
                view.show();
                QApplication::processEvents();
            });
            const double scroll = bench::timeMs(3, [&] {
                view.scrollToBottom();
                QApplication::processEvents();
                view.scrollToTop();
                QApplication::processEvents();
            });
            const auto& names = model.names();
            const auto entries = core::SearchEntries::of(names);
            const double search = bench::timeMs(5, [&] {
                core::PrefixSearch s(sys::textRules());
                s.typeInList(U'q', 0, entries);
            });
            std::printf(
                "1,000,000 rows: show %.1f ms, scroll to end and back %.1f ms, "
                "prefix search with no match %.1f ms\n",
                attach, scroll, search);
        }
    }
    std::printf(
        "goal: the 100,000-file fill within 1.0 times ls -1; under 200 bytes per entry beyond the "
        "names\n");
    return 0;
}
