// SPDX-License-Identifier: MIT
#include "listbox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "application.h"

// Draws and drives a one-column list whose rows all have the same height, so a row's place is
// plain arithmetic on its number and no layout is kept per row. The vertical scroll bar's value is
// the number of the top row in view, and painting, hit-testing and scrolling all convert between
// it and pixels through rowHeight. Keys, clicks and SetItemIndex change the selection in Qt's
// selection model, and selectionChanged then hands the resulting row to the selected hook.
// Characters go to the typed hook first, which may answer with a row to select.
void drawFocusRect(QPainter& painter, const QRect& r, const QColor& color) {
    painter.save();
    QPen pen(color, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect's outline with a one-pixel pen falls one pixel beyond the rectangle's width and
    // height, so the rectangle is shrunk to keep the dots inside r.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}

// Where the text starts, counted from the row's left edge: 2 pixels, 4 per indent level, then the
// glyph and a gap of 4. At indent 3 with a glyph 16 wide that is 2 + 12 + 16 + 4 = 34. paint and
// sizeHint both use it, so the measured width matches what is drawn; a model without an indent
// counts as level 0.
int ListRowDelegate::textLeft(const QModelIndex& index) const {
    const int x = 2 + 4 * index.data(kIndentRole).toInt();
    return glyph_.isValid() ? x + glyph_.width() + 4 : x;
}

// Whether the row has the keyboard focus: the current row of a focused view, or its first row
// while nothing is current (as a system list box puts its focus rectangle there).
static bool hasFocusRect(const QStyleOptionViewItem& opt, const QModelIndex& index) {
    if (opt.state & QStyle::State_HasFocus)
        return true;
    // No row carries the focus state while nothing is current, so the view itself is asked. An
    // option without an item view as its widget gets no rectangle here.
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
    // Keeps a glyph or text taller than the row from spilling into its neighbours, which may not
    // be repainted with it.
    painter->setClipRect(r);
    if (selected)
        painter->fillRect(r, opt.palette.brush(QPalette::Highlight));
    // The focus rectangle goes under the text, in a colour of its own, so that an underscore on
    // the row's last line still shows.
    if (hasFocusRect(opt, index))
        drawFocusRect(*painter, r, opt.palette.color(selected ? QPalette::Text : QPalette::Mid));
    if (glyph_.isValid()) {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        // The x position repeats the first part of textLeft; the two must change together or the
        // text runs into the glyph.
        const QRect g(r.x() + 2 + 4 * index.data(kIndentRole).toInt(),
                      r.y() + (r.height() - glyph_.height()) / 2, glyph_.width(), glyph_.height());
        icon.paint(painter, g);
    }
    const int x = r.x() + textLeft(index);
    // QRect::right() is the last pixel inside, hence the + 1. The width stops at 0 when the indent
    // and glyph already fill a narrow row.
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
    // A width of 0 asks for no room of its own: the text is shortened to whatever width the row
    // gets.
    if (!widthFromText_)
        return QSize(0, height);
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(textLeft(index) + option.fontMetrics.horizontalAdvance(text) + 4, height);
}

TCustomListBox::TCustomListBox(QWidget* parent)
    : QAbstractItemView(parent), delegate_(new ListRowDelegate(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clock_.start();
}

int TCustomListBox::rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// As the delegate sizes a row.
int TCustomListBox::rowHeight() const {
    // The 1 keeps the result positive, since rowsInView, indexAt, setSelection and paintEvent
    // divide by it.
    return std::max({delegate_->rowHeight(), fontMetrics().height(), 1});
}

int TCustomListBox::rowsInView() const {
    // Counts whole rows only: a viewport 100 high with rows of 13 holds 7, and the strip of an
    // eighth is left out, so scrollTo brings a row fully into view. At least 1, even when the
    // viewport is lower than a row.
    return std::max(1, viewport()->height() / rowHeight());
}

int TCustomListBox::verticalOffset() const {
    return verticalScrollBar()->value() * rowHeight();
}

// In viewport coordinates, so a row scrolled off the top has a negative y: with rows of 13 and row
// 5 on top, row 3 lies at 39 - 65 = -26. An index from another parent or column has no rectangle.
QRect TCustomListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    const int h = rowHeight();
    return QRect(0, index.row() * h - verticalOffset(), viewport()->width(), h);
}

QModelIndex TCustomListBox::indexAt(const QPoint& point) const {
    if (!model() || point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    // With rows of 13 and row 5 on top, y = 20 gives (20 + 65) / 13 = row 6. Below the last entry
    // the index is invalid, which mousePressEvent relies on.
    const int row = (point.y() + verticalOffset()) / rowHeight();
    return row < rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void TCustomListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid())
        return;
    const int row = index.row(), top = verticalScrollBar()->value(), shown = rowsInView();
    const int to = [&] {
        switch (hint) {
            case PositionAtTop:
                return row;
            case PositionAtBottom:
                return row - shown + 1;
            case PositionAtCenter:
                return row - shown / 2;
            default:  // EnsureVisible
                // A row already in view moves nothing; otherwise the list scrolls just far enough.
                // With row 10 on top and 7 shown, row 17 puts row 11 on top.
                return row < top ? row : row >= top + shown ? row - shown + 1 : top;
        }
    }();
    verticalScrollBar()->setValue(to);  // kept within its range
}

void TCustomListBox::updateGeometries() {
    const int shown = rowsInView();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(shown);
    // The last value puts the final entry on the bottom whole row: 20 entries with 7 shown scroll
    // to 13 at most. A list that fits has the range 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, rows() - shown));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

// The scroll bar counts rows.
void TCustomListBox::scrollContentsBy(int dx, int dy) {
    // The bar's change arrives in rows and is passed on in pixels, the unit the viewport's
    // contents move by.
    QAbstractItemView::scrollContentsBy(dx, dy * rowHeight());
}

void TCustomListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    const QRect r = rect.normalized();
    const int h = rowHeight(), last = rows() - 1;
    // The rectangle is in viewport coordinates; its edges become row numbers, cut to the rows that
    // exist.
    const int from = std::max(0, (r.top() + verticalOffset()) / h);
    const int to = std::min(last, (r.bottom() + verticalOffset()) / h);
    QItemSelection selection;
    if (from <= to && r.right() >= 0 && r.left() < viewport()->width())
        selection.select(model()->index(from, 0, rootIndex()), model()->index(to, 0, rootIndex()));
    // An empty selection is passed on too, because the command may ask for the old one to be
    // cleared. An empty list ends here as well: last is -1, so from is greater than to.
    selectionModel()->select(selection, command);
}

QRegion TCustomListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        // A range is an unbroken run of rows, so its first and last rectangles joined cover it
        // without visiting the rows between.
        region += (top | bottom).intersected(viewport()->rect());
    }
    return region;
}

int TCustomListBox::ItemIndex() const {
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// An index outside the list, such as -1, clears both the selection and the current row. A change
// made here reaches selected() through selectionChanged, just as one by mouse or key does.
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

// Assistive tools hear of the rows selected and let go of.
void TCustomListBox::selectionChanged(const QItemSelection& now, const QItemSelection& before) {
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection& rows, QAccessible::Event what) {
            // Selection is single, so each side holds at most one row; an empty side yields an
            // invalid index and nothing is announced.
            const QModelIndex row = rows.indexes().value(0);
            if (!row.isValid())
                return;
            QAccessibleEvent event(this, what);
            event.setChild(row.row());
            QAccessible::updateAccessibility(&event);
        };
        tell(now, QAccessible::SelectionAdd);
        tell(before, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(now, before);
    // The row is read back from the selection model instead of taken from `now`, so letting go of
    // the last selected row reports -1.
    selected(ItemIndex());
}

void TCustomListBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Arrow and paging keys carry no text and pass to the base class, as do Ctrl and Meta
    // combinations. Tab and Backtab are kept out of the search so that they can move the focus.
    if (!text.isEmpty() && !command && event->key() != Qt::Key_Tab &&
        event->key() != Qt::Key_Backtab) {
        // Converting to UCS-4 first keeps a character outside the 16-bit range whole.
        const char32_t ch = text.toUcs4().value(0);
        const core::SearchResult r = typed(ch, clock_.elapsed());
        if (r.select)
            SetItemIndex(static_cast<int>(*r.select));
        const bool key = ch == core::kBackspace || ch == core::kEnter || ch == core::kEscape;
        // Backspace, Enter and Escape go on to the base class when the search has no use for them.
        // Any other character stops here even if it found nothing, so the view's own keyboard
        // search never runs beside this one.
        if (r.consumed || !key) {
            event->accept();
            return;
        }
    }
    QAbstractItemView::keyPressEvent(event);
}

// A page is the rows in view less one, so that the row left stays in sight.
int TCustomListBox::stepped(int row, CursorAction action) const {
    // With 7 rows in view a page is 6, so PageDown from row 3 goes to row 9, or to the last row if
    // that comes first. moveCursor calls this only for a list with entries, so last is never
    // negative.
    const int last = rows() - 1, page = std::max(1, rowsInView() - 1);
    switch (action) {
        case MoveUp:
        case MovePrevious:
            return std::max(0, row - 1);
        case MoveDown:
        case MoveNext:
            return std::min(last, row + 1);
        case MoveHome:
            return 0;
        case MoveEnd:
            return last;
        case MovePageUp:
            return std::max(0, row - page);
        case MovePageDown:
            return std::min(last, row + page);
        default:  // left and right: one column
            return row;
    }
}

// With nothing current, End and PageDown move as from the first entry, and every other key
// selects the first entry.
QModelIndex TCustomListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    if (rows() == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid() && action != MoveEnd && action != MovePageDown)
        return model()->index(0, 0, rootIndex());
    return model()->index(stepped(current.isValid() ? current.row() : 0, action), 0, rootIndex());
}

void TCustomListBox::mousePressEvent(QMouseEvent* event) {
    // A click below the last entry changes nothing.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void TCustomListBox::focusInEvent(QFocusEvent* event) {
    QAbstractItemView::focusInEvent(event);
    // The view makes the first row current on focus; only a selected entry counts, so with
    // nothing selected leave nothing current either (the first arrow key then selects row 0).
    if (selectionModel() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
    viewport()->update();  // the focus rectangle
}

// Assistive tools hear which row the keys moved to. The first row carries the focus rectangle
// while nothing is current: redrawn when that ends or begins.
void TCustomListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
    if (!current.isValid() || !previous.isValid())
        viewport()->update();
}

void TCustomListBox::focusOutEvent(QFocusEvent* event) {
    QAbstractItemView::focusOutEvent(event);
    viewport()->update();
}

// The rows in the area to paint; an empty list with the keyboard focus shows its focus rectangle
// where the first row would be.
void TCustomListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int count = rows();
    if (count > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QStyle::State state = option.state;
        const bool enabled = state & QStyle::State_Enabled;
        const QModelIndex current = currentIndex();
        const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
        const int h = rowHeight(), top = verticalScrollBar()->value();
        const QRect area = event->rect();
        // Only rows touching the area are visited, so the cost does not grow with the list. With
        // row 5 on top and rows of 13, an area from y = 26 to 64 paints rows 7 to 9; a row cut off
        // at the bottom edge is included.
        const int first = std::max(0, top + area.top() / h);
        const int last = std::min(count - 1, top + area.bottom() / h);
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            option.rect = visualRect(index);
            // One option serves all the rows, so its state starts afresh each time; otherwise the
            // selected or focus flag of one row would carry over to those after it.
            option.state = state;
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            const bool active = option.state & QStyle::State_Active;
            // Selects the colour group the delegate's palette lookups use, so that the highlight
            // differs in a disabled or inactive list.
            option.palette.setCurrentColorGroup(!enabled ? QPalette::Disabled
                                                : active ? QPalette::Active
                                                         : QPalette::Inactive);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        return;
    }
    if (!hasFocus())
        return;
    drawFocusRect(painter, QRect(0, 0, viewport()->width(), delegate_->rowHeight()),
                  palette().color(QPalette::Mid));
}

void TCustomListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
    QAbstractItemView::changeEvent(event);
}

void TCustomListBox::updateRowHeight() {
    // rowHeightFor is virtual, so a derived list can set its own height for the font.
    delegate_->setRowHeight(rowHeightFor(QFontMetrics(font())));
    // The rows in view and the scroll range depend on the height; the delayed layout works them
    // out again through updateGeometries.
    scheduleDelayedItemsLayout();
}
