// SPDX-License-Identifier: MIT
#include "core/names.h"
#include "path.h"

namespace sys {

QString displayName(std::string_view bytes) {
    const std::string drawn = core::displayName(bytes);
    // The explicit length carries over the whole string, any embedded zero bytes included.
    return QString::fromUtf8(drawn.data(), static_cast<qsizetype>(drawn.size()));
}

}  // namespace sys
