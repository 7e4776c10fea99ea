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
    sys::CaptionedBox box(QMessageBox::NoIcon, QString::fromStdString(Application->Title()),
                          QString::fromStdString(text), QMessageBox::Ok);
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
