// SPDX-License-Identifier: MIT
// What the two list components share: single selection, typing to select by prefix, rows of one
// height drawn by a plain delegate, and a click on empty space that leaves the selection alone.
#pragma once

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QStyledItemDelegate>
#include <cstdint>
#include <string_view>

#include "control.h"
#include "core/prefixsearch.h"

// Item data roles of the rows: the indentation in steps of 4 pixels; for assistive tools, what
// the row stands for (text) and whether it is an open folder (bool).
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;
constexpr int kOpenRole = Qt::UserRole + 3;

// Draws a row: the glyph (if any) 2 pixels plus the indentation from the left edge, vertically
// centred, and the text 4 pixels after it (2 pixels from the edge when there is no glyph), on
// one line, with an ellipsis in its middle when it is wider than the row, so that its end (a
// file's extension, a volume's label) stays in view. Nothing is drawn outside the
// row. The row with the keyboard focus gets a focus rectangle.
class ListRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setRowHeight(int h) { rowHeight_ = h; }
    int rowHeight() const { return rowHeight_; }
    void setGlyphSize(QSize s) { glyph_ = s; }
    // Whether a row asks for the width of its text (a drop-down sized to its entries) or for
    // none (a list whose rows are as wide as the list).
    void setWidthFromText(bool on) { widthFromText_ = on; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int textLeft(const QModelIndex& index) const;

    int rowHeight_ = 13;
    QSize glyph_;
    bool widthFromText_ = false;
};

// A dotted rectangle just inside `r`, as list boxes mark the row with the keyboard focus.
void drawFocusRect(QPainter& painter, const QRect& r, const QColor& color);

// The rows are all as high as the font needs: nothing is laid out per row, so that a list of a
// million names shows at once. It scrolls by whole rows, as a system list box does.
class TCustomListBox : public QAbstractItemView, public TControl {
    Q_OBJECT
  public:
    explicit TCustomListBox(QWidget* parent = nullptr);

    // The selected entry, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

  protected:
    // A character typed while the list has focus, for the engine's prefix search.
    virtual core::SearchResult typed(char32_t ch, std::int64_t ms) = 0;
    // The selection changed (by the user or by SetItemIndex): the engine follows it.
    virtual void selected(int /*index*/) {}
    // The row height for the current font.
    virtual int rowHeightFor(const QFontMetrics& fm) const { return fm.height(); }
    ListRowDelegate* rowDelegate() const { return delegate_; }
    // Recomputes the row height from the font; done on every change of font.
    void updateRowHeight();

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyboardSearch(const QString&) override {}
    void selectionChanged(const QItemSelection& now, const QItemSelection& before) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    int rows() const;
    int rowHeight() const;
    // The rows wholly in view (at least one).
    int rowsInView() const;
    // The row `action` moves to from `row`, an entry of the list.
    int stepped(int row, CursorAction action) const;

    ListRowDelegate* delegate_;
    QElapsedTimer clock_;
};
