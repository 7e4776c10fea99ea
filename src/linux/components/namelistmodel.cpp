// SPDX-License-Identifier: MIT
#include "namelistmodel.h"

#include "path.h"

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= names_.size())
        return {};
    return sys::displayName(names_[static_cast<std::size_t>(index.row())]);
}
