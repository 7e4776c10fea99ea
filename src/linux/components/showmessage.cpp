#include "showmessage.h"

#include <QMessageBox>
#include <QScreen>

#include "application.h"
#include "form.h"

void ShowMessage(const std::string& text) {
    QWidget* mainForm = Application->MainForm();
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(Application->Title()),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    QScreen* screen = mainForm ? mainForm->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        box.adjustSize();
        const QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.exec();
}
