// SPDX-License-Identifier: MIT
// A list model over a table of names, drawn decoded.
#pragma once

#include <QAbstractListModel>

#include "nametable.h"

class NameListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    void setNames(sys::NameTable names) {
        beginResetModel();
        names_ = std::move(names);
        endResetModel();
    }
    const sys::NameTable& names() const { return names_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    sys::NameTable names_;
};
