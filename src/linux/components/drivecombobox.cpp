// SPDX-License-Identifier: MIT
#include "drivecombobox.h"

#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QStylePainter>
#include <functional>

#include "application.h"
#include "core/drives.h"
#include "directorylistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "listbox.h"
#include "systemfs.h"

namespace {

// The drop-down's list: every change of its current row by a key is a step.
class DriveListView : public QListView {
  public:
    DriveListView(QWidget* parent, std::function<void(int)> stepped)
        : QListView(parent), stepped_(std::move(stepped)) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int before = currentIndex().row();
        QListView::keyPressEvent(event);
        const int after = currentIndex().row();
        if (after >= 0 && after != before)
            stepped_(after);
    }

  private:
    std::function<void(int)> stepped_;
};

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), engine_(sys::fileSystem()) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int i) { activatedAt(i); });
    engine_.OnChange = [this] { showDrive(); };
    clock_.start();
}

void TDriveComboBox::Loaded(TForm& form) {
    dirList_ = form.linked<TDirectoryListBox>(*this, "DirList");
    engine_.SetDirList(dirList_ ? &dirList_->Engine() : nullptr);
}

// The drop-down's list, made when it is first needed rather than with the selector: the list
// and the popup around it cost the start-up a millisecond or more.
QAbstractItemView* TDriveComboBox::popupList() {
    if (!rows_) {
        auto* list = new DriveListView(this, [this](int i) { stepInPopup(i); });
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setTextElideMode(Qt::ElideMiddle);
        rows_ = new ListRowDelegate(list);
        rows_->setGlyphSize(QSize(16, 11));
        rows_->setWidthFromText(true);
        list->setItemDelegate(rows_);
        setView(list);
        setIconSize(QSize(16, 11));
        updateRowHeight();
    }
    return view();
}

// Rows as high as the font's cells, at least the glyph's height.
void TDriveComboBox::updateRowHeight() {
    if (rows_)
        rows_->setRowHeight(std::max(QFontMetrics(font()).height(), 11));
}

void TDriveComboBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
    QComboBox::changeEvent(event);
}

void TDriveComboBox::CreateWnd() {
    updateRowHeight();
    {
        const QSignalBlocker blocker(this);
        clear();
        setCurrentIndex(-1);
    }
    engine_.Create();
    const QSignalBlocker blocker(this);
    for (const core::Volume& v : engine_.Volumes())
        addItem(driveGlyph(v.kind), sys::displayName(v.text));
    showDrive();
}

// The selected entry as a system drop-down list draws it: glyph 2 pixels in, the text after it
// on one line, with an ellipsis in its middle when too long (the end of the mount point and the
// label stay in view), "&" as itself; highlighted with a focus
// rectangle while the selector has the keyboard focus.
void TDriveComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const bool focused = hasFocus() && !(rows_ && view()->isVisible());
    if (focused)
        painter.fillRect(field, palette().brush(QPalette::Highlight));
    const int i = currentIndex();
    if (i >= 0) {
        const QRect glyph(field.x() + 2, field.y() + (field.height() - 11) / 2, 16, 11);
        itemIcon(i).paint(&painter, glyph);
        const int x = glyph.right() + 1 + 6;
        const QRect textRect(x, field.y(), std::max(0, field.right() + 1 - x), field.height());
        painter.setPen(palette().color(focused ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(itemText(i), Qt::ElideMiddle, textRect.width()));
    }
    if (focused)
        drawFocusRect(painter, field, palette().color(QPalette::HighlightedText));
}

sys::Path TDriveComboBox::Drive() const {
    const auto i = engine_.Drive();
    return i ? engine_.Volumes()[*i].root : sys::Path();
}

// The engine's selection; the entries are there once the engine has built them.
void TDriveComboBox::showDrive() {
    const QSignalBlocker blocker(this);
    const auto i = engine_.Drive();
    const int index = i && static_cast<int>(*i) < count() ? static_cast<int>(*i) : -1;
    if (index != currentIndex())
        setCurrentIndex(index);
}

void TDriveComboBox::pick(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < engine_.Volumes().size())
        engine_.SetDrive(static_cast<std::size_t>(index));
}

// The drop-down's rows in the selector's own font, like the selector itself.
void TDriveComboBox::showPopup() {
    pickedInPopup_ = -1;
    popupList()->setFont(font());
    QComboBox::showPopup();
}

void TDriveComboBox::stepInPopup(int index) {
    pickedInPopup_ = index;
    guarded([this, index] { pick(index); });
}

void TDriveComboBox::activatedAt(int index) {
    const bool pickedAlready = index == pickedInPopup_;
    pickedInPopup_ = -1;
    if (!pickedAlready)
        guarded([this, index] { pick(index); });
}

void TDriveComboBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !command) {
        // A pick that fails has found its entry, and a found entry consumes the character.
        bool consumed = true;
        guarded(
            [&] { consumed = engine_.Type(text.toUcs4().value(0), clock_.elapsed()).consumed; });
        if (consumed) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}
