// SPDX-License-Identifier: MIT
#include "namelistmodel.h"

#include "path.h"

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= names().size())
        return {};
    return sys::displayName(names()[static_cast<std::size_t>(index.row())]);
}
