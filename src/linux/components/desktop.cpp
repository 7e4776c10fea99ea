// SPDX-License-Identifier: MIT
#include "desktop.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "accessible.h"

// The program's own translations live in this static library's resources.
static void registerTranslations() {
    // A linker may drop a static library's resource initialiser when nothing refers to it; this
    // reference keeps ":/i18n" available.
    Q_INIT_RESOURCE(translations);
}

void installTranslations(QCoreApplication& app, const QLocale& locale) {
    // The static's initialiser runs the registration through the comma operator, once however
    // often translations are installed.
    static const bool registered = (registerTranslations(), true);
    (void)registered;
    // Both translators carry this object name, so a later call finds and removes just these and
    // leaves the application's other translators alone.
    const QString tag = QStringLiteral("launch-translation");
    for (QTranslator* old : app.findChildren<QTranslator*>(tag, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        old->deleteLater();
    }
    // Of Qt's catalogues only the base one: the other modules' texts never show here.
    const std::pair<QString, QString> catalogues[] = {
        {QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        {QStringLiteral("launch"), QStringLiteral(":/i18n")},
    };
    // Qt searches the translator installed last first, so the program's own catalogue comes before
    // Qt's.
    for (const auto& [name, folder] : catalogues) {
        auto* t = new QTranslator(&app);
        t->setObjectName(tag);
        // A German locale finds a name such as qtbase_de.qm; with no match the texts stay as
        // written in the source.
        if (t->load(locale, name, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(t);
        else
            t->deleteLater();
    }
}

void installAccessibility() {
    QAccessible::installFactory(componentAccessible);
}

void joinDesktop(QCoreApplication& app) {
    installTranslations(app, QLocale::system());
    installAccessibility();
}
