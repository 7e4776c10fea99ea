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

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent), drive_(driveOfFolder(sys::currentFolder())) {
    setEditable(false);
    setIconSize(QSize(16, 11));
    auto* view = new DriveListView(this, [this](int i) { stepInPopup(i); });
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setTextElideMode(Qt::ElideMiddle);
    rows_ = new ListRowDelegate(view);
    rows_->setGlyphSize(QSize(16, 11));
    rows_->setWidthFromText(true);
    view->setItemDelegate(rows_);
    setView(view);
    connect(this, &QComboBox::activated, this, [this](int i) { activatedAt(i); });
    clock_.start();
}

void TDriveComboBox::Loaded(TForm& form) {
    const QString name = property("DirList").toString();
    if (name.isEmpty())
        return;
    dirList_ = form.findChild<TDirectoryListBox*>(name);
    if (!dirList_)
        throw std::runtime_error("DirList: no component " + name.toStdString());
    dirList_->SetDriveCombo(this);
}

// Rows as high as the font's cells, at least the glyph's height.
void TDriveComboBox::updateRowHeight() {
    rows_->setRowHeight(std::max(QFontMetrics(font()).height(), 11));
}

void TDriveComboBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
    QComboBox::changeEvent(event);
}

void TDriveComboBox::CreateWnd() {
    updateRowHeight();
    drives_ = sys::systemDrives();
    const QSignalBlocker blocker(this);
    clear();
    texts_.clear();
    searchNames_.clear();
    for (const sys::Drive& d : drives_) {
        texts_.push_back(sys::driveText(d));
        searchNames_.push_back(core::posixDriveSearchNames(
            d.mountPoint, d.type == sys::DriveType::Remote ? std::string_view() : d.name));
        addItem(driveGlyph(d.type), sys::displayName(texts_.back()));
    }
    setCurrentIndex(-1);
    SetDrive(drive_);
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
    const bool focused = hasFocus() && !view()->isVisible();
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

void TDriveComboBox::ShowDrive(const sys::Path& mountPoint) {
    drive_ = mountPoint;
    const QSignalBlocker blocker(this);
    int index = -1;
    for (std::size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i].mountPoint == mountPoint)
            index = static_cast<int>(i);
    setCurrentIndex(index);
}

void TDriveComboBox::SetDrive(const sys::Path& mountPoint) {
    ShowDrive(mountPoint);
    if (dirList_)
        dirList_->ChangeDrive(drive_);
}

void TDriveComboBox::pick(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < drives_.size())
        SetDrive(drives_[static_cast<std::size_t>(index)].mountPoint);
}

// The drop-down's rows in the selector's own font, like the selector itself.
void TDriveComboBox::showPopup() {
    pickedInPopup_ = -1;
    view()->setFont(font());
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
        const core::SearchResult r = search_.typeInDropDown(
            text.toUcs4().value(0), clock_.elapsed(), core::driveSearchEntries(searchNames_));
        if (r.select && static_cast<int>(*r.select) != currentIndex()) {
            const int i = static_cast<int>(*r.select);
            {
                const QSignalBlocker blocker(this);
                setCurrentIndex(i);
            }
            guarded([this, i] { pick(i); });
        }
        if (r.consumed) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}
