// SPDX-License-Identifier: MIT
#include "button.h"

#include <QKeyEvent>

#include "application.h"

// A press by mouse, Space or Enter ends in the toolkit's clicked signal, whose handler runs
// OnClick under the guard, so an exception thrown there is shown in the error box.
TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // An empty std::function throws when called, so an unbound event is skipped.
            if (OnClick)
                OnClick(this);
        });
    });
}

EventRef TButton::Event(std::string_view name) {
    if (name == "OnClick")
        return &OnClick;
    return {};
}

void TButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Enter
            // goes to the base class instead.
            if (event->modifiers() & ~Qt::KeypadModifier)
                break;
            click();
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextChild();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            break;
    }
    QPushButton::keyPressEvent(event);
}
