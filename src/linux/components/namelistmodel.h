// SPDX-License-Identifier: MIT
// A list model over a table of names, drawn decoded.
#pragma once

#include <QAbstractListModel>

#include "core/prefixindex.h"
#include "nametable.h"
#include "textrules.h"

class NameListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // Takes a table of its own.
    void setNames(sys::NameTable names) {
        index_.reset();  // it reads the names it was built over
        beginResetModel();
        names_ = std::move(names);
        shown_ = &names_;
        endResetModel();
        index_.build(core::SearchEntries::of(names_), sys::textRules());
    }
    // Shows a table held elsewhere (which searches it itself), which must outlive its showing;
    // again after it changed.
    void show(const sys::NameTable* names) {
        beginResetModel();
        shown_ = names;
        endResetModel();
    }
    const sys::NameTable& names() const { return *shown_; }
    // The names as the prefix search goes through them, with their index once it is built.
    core::SearchEntries searchEntries() const {
        core::SearchEntries entries = core::SearchEntries::of(names_);
        entries.index = index_.ready();
        return entries;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    sys::NameTable names_;
    const sys::NameTable* shown_ = &names_;
    core::PrefixIndexInBackground index_;  // after the names: goes before them
};
