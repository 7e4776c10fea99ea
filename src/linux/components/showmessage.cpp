// SPDX-License-Identifier: MIT
#include "showmessage.h"

#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "application.h"
#include "form.h"
#include "messagebox.h"

void ShowMessage(const std::string& text) {
    QWidget* mainForm = Application->MainForm();
    // Owned by the main window, so that the window manager (X11) or compositor (Wayland) keeps
    // it over that window; placed at the screen's centre where the platform lets it be placed.
    sys::CaptionedBox box(QMessageBox::NoIcon, QString::fromStdString(Application->Title()),
                          QString::fromStdString(text), QMessageBox::Ok, mainForm);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    QScreen* screen = mainForm ? mainForm->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Centred once its size is known: the box sizes itself as it is shown.
        box.adjustSize();
        const int width = std::max(box.width(), sys::captionWidth(box.windowTitle(), box.font()));
        const QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(width / 2, box.height() / 2));
    }
    box.exec();
}
