// SPDX-License-Identifier: MIT
#include "desktop.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "drivecombobox.h"
#include "form.h"

// The program's own translations live in this static library's resources.
static void registerTranslations() {
    Q_INIT_RESOURCE(translations);
}

void installTranslations(QCoreApplication& app, const QLocale& locale) {
    static const bool registered = (registerTranslations(), true);
    (void)registered;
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
    for (const auto& [name, folder] : catalogues) {
        auto* t = new QTranslator(&app);
        t->setObjectName(tag);
        if (t->load(locale, name, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(t);
        else
            t->deleteLater();
    }
}

namespace {

class DriveSelectorAccessible : public QAccessibleWidget {
  public:
    explicit DriveSelectorAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return static_cast<const QComboBox*>(widget())->currentText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    if (auto* combo = qobject_cast<TDriveComboBox*>(object))
        return new DriveSelectorAccessible(combo);
    if (auto* form = qobject_cast<TForm*>(object); form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    QAccessible::installFactory(accessibleOf);
}

void joinDesktop(QCoreApplication& app) {
    installTranslations(app, QLocale::system());
    installAccessibility();
}
