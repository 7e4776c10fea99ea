// SPDX-License-Identifier: MIT
// A list model over a table of names held elsewhere, drawn decoded.
#pragma once

#include <QAbstractListModel>

#include "nametable.h"

class NameListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // Shows a table (which its owner searches), which must outlive its showing; again after it
    // changed.
    void show(const sys::NameTable* names) {
        beginResetModel();
        shown_ = names;
        endResetModel();
    }

    // Asked for every row when the view lays its rows out: no checks through virtual calls.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        const int rows = shown_ ? static_cast<int>(shown_->size()) : 0;
        return row >= 0 && row < rows && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                          : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !shown_ ? 0 : static_cast<int>(shown_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const sys::NameTable* shown_ = nullptr;
};
