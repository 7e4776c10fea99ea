// SPDX-License-Identifier: MIT
#include "title.h"

namespace core {

std::string applicationTitle(std::string_view executablePath, PathStyle style,
                             const TextRules& rules) {
    std::string_view name = executablePath;
    if (const std::size_t sep = name.rfind(separatorOf(style)); sep != std::string_view::npos)
        name.remove_prefix(sep + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};
    std::size_t pos = 0;
    std::string title;
    appendUtf8(title, decodeUtf8(name, pos));
    // The rest re-encoded first, so that the platform's rules see well-formed text only.
    title += rules.lower(toUtf8(toUtf32(name.substr(pos))));
    return title;
}

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // In UTF-8 the last byte of a character above U+007F is above "." as well.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

}  // namespace core
