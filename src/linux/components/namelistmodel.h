// SPDX-License-Identifier: MIT
// A list model over a table of names, drawn decoded.
#pragma once

#include <QAbstractListModel>

#include "nametable.h"

class NameListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // Takes a table of its own.
    void setNames(sys::NameTable names) {
        beginResetModel();
        names_ = std::move(names);
        shown_ = &names_;
        endResetModel();
    }
    // Shows a table held elsewhere, which must outlive its showing; again after it changed.
    void show(const sys::NameTable* names) {
        beginResetModel();
        shown_ = names;
        endResetModel();
    }
    const sys::NameTable& names() const { return *shown_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    sys::NameTable names_;
    const sys::NameTable* shown_ = &names_;
};
