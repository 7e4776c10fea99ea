// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <algorithm>

namespace sys {

int captionWidth(const QString& caption, const QFont& font) {
    // The title bar's font is the window manager's, or, where Qt draws the decorations itself
    // (Wayland without server-side ones), Qt's at 14 pixels: the caption is measured bold in the
    // larger of that and the program's font.
    QFont title = font;
    title.setBold(true);
    QFont decoration = title;
    decoration.setPixelSize(14);
    const QFontMetrics fm(title);
    const QFontMetrics dm(decoration);
    const int text = std::max(fm.horizontalAdvance(caption), dm.horizontalAdvance(caption));
    // The bar's icon and three buttons, each about a line high and square, with their padding
    // and the frame; the caption may be centred between them, so there is room on both sides
    // (measured with openbox's default theme and with Qt's own decorations on Weston).
    const int line = std::max(fm.height(), dm.height());
    return text + 2 * 4 * (line + 8);
}

CaptionedBox::CaptionedBox(Icon icon, const QString& caption, const QString& text,
                           StandardButtons buttons, QWidget* owner)
    : QMessageBox(icon, caption, text, buttons, owner) {
    setTextFormat(Qt::PlainText);
}

// The box sizes itself to its text when it is shown and whenever its layout changes: widen it
// after each of those.
bool CaptionedBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        widen();
    return handled;
}

void CaptionedBox::widen() {
    int wanted = captionWidth(windowTitle(), font());
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() - 40);
    if (width() < wanted)
        setFixedWidth(wanted);
}

namespace {

// A box that only its buttons answer when it has no Cancel-like button.
class AnswerBox : public CaptionedBox {
  public:
    AnswerBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
              QWidget* owner, bool buttonsOnly)
        : CaptionedBox(icon, caption, text, buttons, owner), buttonsOnly_(buttonsOnly) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (buttonsOnly_ && e->matches(QKeySequence::Cancel))
            return;
        CaptionedBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (buttonsOnly_) {
            e->ignore();
            return;
        }
        CaptionedBox::closeEvent(e);
    }

  private:
    bool buttonsOnly_;
};

int answerOf(QMessageBox::StandardButton b) {
    switch (b) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return 0;
    }
}

}  // namespace

int MessageBox(WindowHandle owner, const std::string& textUtf8, const std::string& captionUtf8,
               unsigned type) {
    const QString text = QString::fromStdString(textUtf8);
    const QString caption = QString::fromStdString(captionUtf8);
    const bool yesNo = (type & 0xF) == MB_YESNO;
    const QMessageBox::Icon icon =
        (type & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
    // The owner may go away while the box waits (a window closed meanwhile) and take its
    // children with it, so the box lives on the heap, watched, and is disposed of afterwards.
    QPointer<AnswerBox> box =
        new AnswerBox(icon, caption, text,
                      yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner, yesNo);
    const auto dispose = qScopeGuard([&box] {
        if (box)
            box->deleteLater();
    });
    box->setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    if (owner || (type & MB_TASKMODAL)) {
        box->setWindowModality(Qt::ApplicationModal);
        box->exec();
        return box ? answerOf(box->standardButton(box->clickedButton())) : 0;
    }
    box->setWindowModality(Qt::NonModal);
    int answer = 0;
    QEventLoop loop;
    QObject::connect(box, &QMessageBox::buttonClicked, &loop, [&](QAbstractButton* b) {
        answer = answerOf(box->standardButton(b));
        loop.quit();
    });
    box->show();
    loop.exec();
    return answer;
}

}  // namespace sys
