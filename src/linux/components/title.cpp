/*
 * Derives an application title from an executable's path and punctuates error messages; the two
 * functions share no state.
 */
#include "title.h"

#include <QLocale>

#include "path.h"

QString applicationTitle(std::string_view executablePath) {
    std::string_view name = executablePath;
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.'));
    const QString text = sys::decodedName(name);
    if (text.isEmpty())
        return text;
    // A first character stored as a surrogate pair takes two units; cutting after one would split
    // it.
    const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first) + QLocale::system().toLower(text.mid(first));
}

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
