// SPDX-License-Identifier: MIT
#include "textrules.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>

namespace sys {

namespace {

// The size is passed because a view need not end in a null; invalid bytes become U+FFFD.
QString decoded(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

class QtTextRules final : public core::TextRules {
  public:
    QtTextRules() { collator_.setCaseSensitivity(Qt::CaseInsensitive); }

    char32_t fold(char32_t c) const override {
        if (c < 0x80)
            return core::foldAscii(c);
        // Maps one code point to one: U+00C9 becomes U+00E9, but U+00DF stays, not "ss".
        return QChar::toCaseFolded(c);
    }
    std::string lower(std::string_view utf8) const override {
        return QLocale::system().toLower(decoded(utf8)).toStdString();
    }
    // Zero does not prove equal bytes: different invalid bytes both decode to U+FFFD.
    int collate(std::string_view a, std::string_view b) const override {
        return collator_.compare(decoded(a), decoded(b));
    }

  private:
    QCollator collator_{QLocale()};
};

}  // namespace

const core::TextRules& textRules() {
    // Built on the first call; the collator keeps the default locale of that moment.
    static const QtTextRules rules;
    return rules;
}

}  // namespace sys
