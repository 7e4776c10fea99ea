// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <system_error>
#include <utility>

namespace sys {

namespace {

template <typename Work>
std::jthread ahead(Work work) {
    try {
        return std::jthread(std::move(work));
    } catch (const std::system_error&) {
        return {};  // no thread to be had: the work is done where it is first needed
    }
}

}  // namespace

std::jthread loadFontConfiguration() {
    return ahead([] { FcInit(); });
}

std::jthread fillFontDatabase(std::jthread configuration) {
    return ahead([configuration = std::move(configuration)]() mutable {
        if (configuration.joinable())
            configuration.join();
        QFontDatabase::families();
    });
}

}  // namespace sys
