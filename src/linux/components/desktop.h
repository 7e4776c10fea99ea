// SPDX-License-Identifier: MIT
// What the application takes from the desktop it runs on: the user's language for the texts of
// Qt and of the program's own, and the roles and names that assistive tools read.
#pragma once

#include <QLocale>

class QCoreApplication;

// Loads Qt's own translations for `locale` (the buttons of the message boxes, "Да" and "Нет" in
// Russian) and the program's own ones, replacing those loaded before. Texts that the program
// fixes are not translated.
void installTranslations(QCoreApplication& app, const QLocale& locale);

// The drive selector is named by its accessible name (not by its current text), and a form has
// the role of a window.
void installAccessibility();

// Both of the above, for the user's locale; done once, when the application is created.
void joinDesktop(QCoreApplication& app);
