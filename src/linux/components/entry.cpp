// SPDX-License-Identifier: MIT
// The entry point on Qt: the platform's start-up, then the program's main block.
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <exception>

#include "application.h"
#include "collation.h"
#include "fonts.h"
#include "threadlimit.h"

int main(int argc, char** argv) {
    // The toolkit's event and bus threads, and room for a folder worker and a started program.
    if (const std::string refused = sys::threadsRefused(4); !refused.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, refused.c_str());
        return 1;
    }
    // The worker is cloned before the collator's thread starts, so that the thread's pages are
    // not shared with it; settling the start folder needs no collator.
    TApplication::SettleStartFolder();
    sys::prepareCollation();
    std::jthread fontConfiguration = sys::loadFontConfiguration();
    TApplication app(argc, argv);
    // Joined before the application object goes.
    const std::jthread fontDatabase = sys::fillFontDatabase(std::move(fontConfiguration));
    try {
        return ProgramMain();
    } catch (const std::exception& e) {
        // Outside every guard (the window could not be built): report and give up.
        std::fprintf(stderr, "%s: %s\n", Application->Title().c_str(), e.what());
        QMessageBox::critical(nullptr, QString::fromStdString(Application->Title()),
                              QString::fromUtf8(e.what()));
        return 1;
    }
}
