// SPDX-License-Identifier: MIT
#include "accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPointer>
#include <map>

#include "drivecombobox.h"
#include "form.h"
#include "listbox.h"

namespace {

// One row of a list (of a list box, or of the drive selector's entries). Rows are known by their
// position: the interface of a position outlives a change of the list and then stands for the
// entry now there, or, past the end, is no longer valid.
class RowAccessible : public QAccessibleInterface {
  public:
    RowAccessible(QAbstractItemView* view, QWidget* owner, int row)
        : view_(view), owner_(owner), row_(row) {}

    bool isValid() const override { return view_ && owner_ && index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return owner_ && owner_->window()->windowHandle() ? owner_->window()->windowHandle()
                                                          : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return index().data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return index().data(kKindRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || !view_->isVisible())
            return {};
        const QRect r = view_->visualRect(index());
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        const QModelIndex i = index();
        const QItemSelectionModel* selection = view_->selectionModel();
        s.selected = selection && selection->isSelected(i);
        // The current row has the focus only while the keyboard focus is in its list (for the
        // drive selector: in its open drop-down, not in the closed selector).
        s.focused = view_->hasFocus() && view_->currentIndex() == i;
        const QRect r = view_->visualRect(i);
        s.invisible = !view_->isVisible();
        s.offscreen = !view_->viewport()->rect().intersects(r);
        const QVariant kind = i.data(kKindRole);
        if (kind.isValid()) {
            // A path entry and the current folder are open, a subfolder is closed.
            s.expandable = true;
            s.expanded = i.data(kOpenRole).toBool();
            s.collapsed = !s.expanded;
        }
        return s;
    }

  private:
    QModelIndex index() const {
        return view_ && view_->model() ? view_->model()->index(row_, 0) : QModelIndex();
    }

    QPointer<QAbstractItemView> view_;
    QPointer<QWidget> owner_;
    int row_;
};

// The rows of a view as children: their interfaces are made when first asked for and kept in
// the toolkit's registry until the owner's interface goes.
class Rows {
  public:
    ~Rows() {
        for (const auto& [row, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    QAccessibleInterface* at(QAbstractItemView* view, QWidget* owner, int row) {
        if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
            return nullptr;
        auto it = ids_.find(row);
        if (it == ids_.end()) {
            auto* iface = new RowAccessible(view, owner, row);
            it = ids_.emplace(row, QAccessible::registerAccessibleInterface(iface)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }
    static int count(const QAbstractItemView* view) {
        return view && view->model() ? view->model()->rowCount() : 0;
    }
    int indexOf(const QAccessibleInterface* child) const {
        if (!child)
            return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        for (const auto& [row, rowId] : ids_)
            if (rowId == id)
                return row;
        return -1;
    }

  private:
    std::map<int, QAccessible::Id> ids_;
};

class ListBoxAccessible : public QAccessibleWidget {
  public:
    explicit ListBoxAccessible(TCustomListBox* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return Rows::count(list()); }
    QAccessibleInterface* child(int i) const override { return rows_.at(list(), list(), i); }
    int indexOfChild(const QAccessibleInterface* c) const override { return rows_.indexOf(c); }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = list()->indexAt(p);
        return i.isValid() ? child(i.row()) : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = false;
        return s;
    }

  private:
    TCustomListBox* list() const { return static_cast<TCustomListBox*>(widget()); }
    mutable Rows rows_;
};

// The drive selector: its current entry is its name, text and value, as a combo box tells it;
// its entries are its children.
class DriveSelectorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit DriveSelectorAccessible(TDriveComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return combo()->currentText();
        if (t == QAccessible::Description)
            return combo()->accessibleName();  // what the control is: "Drives"
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return Rows::count(combo()->popupList()); }
    QAccessibleInterface* child(int i) const override {
        return rows_.at(combo()->popupList(), combo(), i);
    }
    int indexOfChild(const QAccessibleInterface* c) const override { return rows_.indexOf(c); }

    // The text interface, over the current entry's text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString t = combo()->currentText();
        if (start < 0)
            start = 0;
        if (end < 0 || end > t.size())
            end = static_cast<int>(t.size());
        return start < end ? t.mid(start, end - start) : QString();
    }
    int characterCount() const override { return static_cast<int>(combo()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    TDriveComboBox* combo() const { return static_cast<TDriveComboBox*>(widget()); }
    mutable Rows rows_;
};

}  // namespace

QAccessibleInterface* componentAccessible(const QString&, QObject* object) {
    if (auto* combo = qobject_cast<TDriveComboBox*>(object))
        return new DriveSelectorAccessible(combo);
    if (auto* list = qobject_cast<TCustomListBox*>(object))
        return new ListBoxAccessible(list);
    if (auto* form = qobject_cast<TForm*>(object); form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}
