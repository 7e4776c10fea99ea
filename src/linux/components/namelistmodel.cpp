// SPDX-License-Identifier: MIT
#include "namelistmodel.h"

#include "path.h"

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    // The table can change before show() resets the model, so a stale row yields an empty value
    // here.
    if (role != Qt::DisplayRole || !index.isValid() || !shown_ ||
        static_cast<std::size_t>(index.row()) >= shown_->size())
        return {};
    return sys::displayName((*shown_)[static_cast<std::size_t>(index.row())]);
}
