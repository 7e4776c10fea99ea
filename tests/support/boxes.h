// SPDX-License-Identifier: MIT
// Answers the message boxes that a test's actions open, and records what they said.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

// A message box as it was shown, once it had its size.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    bool applicationModal;
    QStringList buttons;  // their texts, without the shortcut marks
    int width = 0;
    QFont font;
    QWindow* transientParent = nullptr;  // the window it is kept over
};

// Whether a message box is up.
inline bool anyBoxVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return true;
    return false;
}

class BoxAnswerer {
  public:
    // `answer` picks the button to click for each box; by default its default button.
    explicit BoxAnswerer(std::function<QMessageBox::StandardButton(const SeenBox&)> answer = {})
        : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    const std::vector<SeenBox>& seen() const { return seen_; }
    void clear() { seen_.clear(); }

  private:
    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            SeenBox s{box->windowTitle(),
                      box->text(),
                      box->icon(),
                      box->windowModality() == Qt::ApplicationModal,
                      {},
                      box->width(),
                      box->font(),
                      box->windowHandle() ? box->windowHandle()->transientParent() : nullptr};
            for (QAbstractButton* b : box->buttons())
                s.buttons << b->text().remove(QLatin1Char('&'));
            seen_.push_back(s);
            QAbstractButton* b = answer_ ? box->button(answer_(s)) : box->defaultButton();
            if (!b)
                b = box->buttons().value(0);
            QTimer::singleShot(0, b, [b] { b->click(); });
        }
    }
    std::function<QMessageBox::StandardButton(const SeenBox&)> answer_;
    std::vector<SeenBox> seen_;
    QTimer timer_;
};
