// SPDX-License-Identifier: MIT
// The busy pointer, shown while a long fill runs and always put back when it ends.
#pragma once

#include <QCursor>
#include <QGuiApplication>

class BusyCursor {
  public:
    BusyCursor() = default;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    ~BusyCursor() {
        if (engaged_)
            QGuiApplication::restoreOverrideCursor();
    }
    void engage() {
        if (engaged_)
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        engaged_ = true;
    }

  private:
    bool engaged_ = false;
};
