#include "drivecombobox.h"

#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>

#include "application.h"
#include "directorylistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "listbox.h"

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent), drive_(driveOfFolder(sys::currentFolder())) {
    setEditable(false);
    setIconSize(QSize(16, 11));
    auto* view = new QListView(this);
    rows_ = new ListRowDelegate(view);
    rows_->setGlyphSize(QSize(16, 11));
    view->setItemDelegate(rows_);
    setView(view);
    connect(this, &QComboBox::activated, this, [this](int i) { guarded([this, i] { pick(i); }); });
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
    for (const sys::Drive& d : drives_) {
        texts_.push_back(sys::driveText(d));
        addItem(sys::displayName(texts_.back()));
    }
    glyphsSet_ = false;
    setCurrentIndex(-1);
    SetDrive(drive_);
}

// The glyphs when the selector is first drawn: looking up the icon theme is slow the first time
// and need not delay the window.
void TDriveComboBox::paintEvent(QPaintEvent* event) {
    if (!glyphsSet_) {
        glyphsSet_ = true;
        const QSignalBlocker blocker(this);
        for (std::size_t i = 0; i < drives_.size(); ++i)
            setItemIcon(static_cast<int>(i), driveGlyph(drives_[i].type));
    }
    QComboBox::paintEvent(event);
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
    if (currentIndex() >= 0 && mountPoint == drive_)
        return;
    ShowDrive(mountPoint);
    if (!dirList_)
        return;
    try {
        dirList_->ChangeDrive(drive_);
    } catch (...) {
        ShowDrive(driveOfFolder(dirList_->Directory()));
        throw;
    }
}

void TDriveComboBox::pick(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < drives_.size())
        SetDrive(drives_[static_cast<std::size_t>(index)].mountPoint);
}

void TDriveComboBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !command) {
        const core::SearchResult r = search_.typeInDropDown(
            text.toUcs4().value(0), clock_.elapsed(), core::SearchEntries::of(texts_));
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
