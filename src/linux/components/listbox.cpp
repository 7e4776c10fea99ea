// SPDX-License-Identifier: MIT
#include "listbox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

#include "application.h"

void drawFocusRect(QPainter& painter, const QRect& r, const QColor& color) {
    painter.save();
    QPen pen(color, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}

int ListRowDelegate::textLeft(const QModelIndex& index) const {
    const int x = 2 + 4 * index.data(kIndentRole).toInt();
    return glyph_.isValid() ? x + glyph_.width() + 4 : x;
}

// Whether the row has the keyboard focus: the current row of a focused view, or its first row
// while nothing is current (as a system list box puts its focus rectangle there).
static bool hasFocusRect(const QStyleOptionViewItem& opt, const QModelIndex& index) {
    if (opt.state & QStyle::State_HasFocus)
        return true;
    const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget);
    return view && view->hasFocus() && !view->currentIndex().isValid() && index.row() == 0;
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect r = opt.rect;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(r);
    if (selected)
        painter->fillRect(r, opt.palette.brush(QPalette::Highlight));
    // The focus rectangle goes under the text, in a colour of its own, so that an underscore on
    // the row's last line still shows.
    if (hasFocusRect(opt, index))
        drawFocusRect(*painter, r, opt.palette.color(selected ? QPalette::Text : QPalette::Mid));
    if (glyph_.isValid()) {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const QRect g(r.x() + 2 + 4 * index.data(kIndentRole).toInt(),
                      r.y() + (r.height() - glyph_.height()) / 2, glyph_.width(), glyph_.height());
        icon.paint(painter, g);
    }
    const int x = r.x() + textLeft(index);
    const QRect textRect(x, r.y(), std::max(0, r.right() + 1 - x), r.height());
    const QString text =
        opt.fontMetrics.elidedText(opt.text, Qt::ElideMiddle, textRect.width(), Qt::TextSingleLine);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

// A row is never lower than the font it is drawn in needs, so that descenders and underscores
// always show.
QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int height = std::max(rowHeight_, option.fontMetrics.height());
    if (!widthFromText_)
        return QSize(0, height);
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(textLeft(index) + option.fontMetrics.horizontalAdvance(text) + 4, height);
}

TCustomListBox::TCustomListBox(QWidget* parent)
    : QListView(parent), delegate_(new ListRowDelegate(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clock_.start();
}

int TCustomListBox::ItemIndex() const {
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void TCustomListBox::SetItemIndex(int index) {
    if (!model() || !selectionModel())
        return;
    const QModelIndex i = model()->index(index, 0);
    if (!i.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void TCustomListBox::selectionChanged(const QItemSelection& now, const QItemSelection& before) {
    QListView::selectionChanged(now, before);
    selected(ItemIndex());
}

void TCustomListBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !command && event->key() != Qt::Key_Tab &&
        event->key() != Qt::Key_Backtab) {
        const char32_t ch = text.toUcs4().value(0);
        const core::SearchResult r = typed(ch, clock_.elapsed());
        if (r.select)
            SetItemIndex(static_cast<int>(*r.select));
        const bool key = ch == core::kBackspace || ch == core::kEnter || ch == core::kEscape;
        if (r.consumed || !key) {
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

// With nothing current, End and PageDown move as from the first entry (the view itself only
// makes the first entry current on any key, so the first End would select it); Home and PageUp
// from the first entry stay on it, as the view does anyway.
QModelIndex TCustomListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QItemSelectionModel* selection = selectionModel();
    const bool fromFirst = selection && model() && model()->rowCount() > 0 &&
                           !currentIndex().isValid() &&
                           (action == MoveEnd || action == MovePageDown);
    if (!fromFirst)
        return QListView::moveCursor(action, modifiers);
    // The first entry is made current for the view's reckoning only: nobody is told.
    const QSignalBlocker blocker(selection);
    selection->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    const QModelIndex to = QListView::moveCursor(action, modifiers);
    selection->clearCurrentIndex();
    return to;
}

void TCustomListBox::mousePressEvent(QMouseEvent* event) {
    // A click below the last entry changes nothing.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TCustomListBox::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // The view makes the first row current on focus; only a selected entry counts, so with
    // nothing selected leave nothing current either (the first arrow key then selects row 0).
    if (selectionModel() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
    viewport()->update();  // the focus rectangle
}

// The first row carries the focus rectangle while nothing is current: redrawn when that ends
// or begins.
void TCustomListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!current.isValid() || !previous.isValid())
        viewport()->update();
}

void TCustomListBox::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}

// An empty list with the keyboard focus shows its focus rectangle where the first row would be.
void TCustomListBox::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!hasFocus() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    drawFocusRect(painter, QRect(0, 0, viewport()->width(), delegate_->rowHeight()),
                  palette().color(QPalette::Mid));
}

void TCustomListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
    QListView::changeEvent(event);
}

void TCustomListBox::updateRowHeight() {
    delegate_->setRowHeight(rowHeightFor(QFontMetrics(font())));
    scheduleDelayedItemsLayout();
}
