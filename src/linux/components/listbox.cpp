#include "listbox.h"

#include <QKeyEvent>
#include <QPainter>

#include "application.h"

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect r = opt.rect;
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(r, opt.palette.brush(QPalette::Highlight));
    int x = r.x() + 2 + 4 * index.data(kIndentRole).toInt();
    if (glyph_.isValid()) {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const QRect g(x, r.y() + (r.height() - glyph_.height()) / 2, glyph_.width(),
                      glyph_.height());
        icon.paint(painter, g);
        x += glyph_.width() + 4;
    }
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(x, r.y(), r.right() - x, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, opt.text);
    if ((opt.state & QStyle::State_HasFocus) && (opt.state & QStyle::State_Selected)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.backgroundColor = opt.palette.color(QPalette::Highlight);
        opt.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
    }
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), rowHeight_);
}

TCustomListBox::TCustomListBox(QWidget* parent)
    : QListView(parent), delegate_(new ListRowDelegate(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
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

core::SearchEntries TCustomListBox::searchEntries() const {
    return core::SearchEntries{entryCount(), this,
                               [](const void* list, std::size_t i) {
                                   return static_cast<const TCustomListBox*>(list)->entryText(i);
                               },
                               nullptr};
}

void TCustomListBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !command && event->key() != Qt::Key_Tab &&
        event->key() != Qt::Key_Backtab) {
        const char32_t ch = text.toUcs4().value(0);
        const core::SearchResult r = search_.typeInList(ch, clock_.elapsed(), searchEntries());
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
