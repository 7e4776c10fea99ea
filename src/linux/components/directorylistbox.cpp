// SPDX-License-Identifier: MIT
#include "directorylistbox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "application.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"
#include "systemfs.h"

// What a row stands for, as assistive tools say it.
static QString kindOf(core::Role role) {
    // With no default case, a compiler can warn when a Role is added but not handled here.
    switch (role) {
        case core::Role::Path:
            return QStringLiteral("path entry");
        case core::Role::Current:
            return QStringLiteral("current folder");
        case core::Role::Subfolder:
            break;
    }
    return QStringLiteral("subfolder");
}

// Keeps no copy of the entries: each read goes to the engine's list, so every change there must be
// followed by reset() for the view to notice.
class DirEntriesModel : public QAbstractListModel {
  public:
    DirEntriesModel(const core::FolderList& list, QObject* parent)
        : QAbstractListModel(parent), list_(list) {}

    // The list has already changed by the time this runs, so nothing stands between begin and end;
    // the view then drops its old indexes, current row and selection.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    QString text(std::size_t i) const { return sys::displayName(list_.DrawnText(i)); }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(list_.Items().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The row is checked against the list's present size too, because an index made before the
        // list shrank may still be asked about.
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.Items().size())
            return {};
        const auto i = static_cast<std::size_t>(index.row());
        switch (role) {
            case Qt::DisplayRole:
                return text(i);
            case Qt::DecorationRole:
                return folderGlyph(list_.Items().role(i));
            case kIndentRole:
                return list_.Items().indent(i);
            case kKindRole:
                return kindOf(list_.Items().role(i));
            case kOpenRole:
                return list_.Items().role(i) != core::Role::Subfolder;
            default:
                return {};
        }
    }

  private:
    const core::FolderList& list_;
};

// The model takes a reference to engine_, which therefore has to stay declared before model_ in
// the class. No entries are requested here; that waits for CreateWnd.
TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : TCustomListBox(parent),
      engine_(sys::fileSystem()),
      model_(new DirEntriesModel(engine_, this)) {
    setModel(model_);
    rowDelegate()->setGlyphSize(QSize(16, 15));
    engine_.OnChange = [this] { showEntries(); };
}

TDirectoryListBox::~TDirectoryListBox() = default;

int TDirectoryListBox::rowHeightFor(const QFontMetrics& fm) const {
    // Leaves room for the 15-pixel glyph and one pixel more: a font height of 12 gives 16, one of
    // 19 stays 19.
    return std::max(fm.height(), 15 + 1);
}

void TDirectoryListBox::Loaded(TForm& form) {
    fileList_ = form.linked<TFileListBox>(*this, "FileList");
    // The two engines are linked directly, not through their widgets; null stands for no linked
    // file list.
    engine_.SetFileList(fileList_ ? &fileList_->Engine() : nullptr);
}

void TDirectoryListBox::CreateWnd() {
    updateRowHeight();
    engine_.Create();
}

// The engine's entries, the current one highlighted.
void TDirectoryListBox::showEntries() {
    // The reset comes first because it clears the view's current row, which would undo a highlight
    // set before it.
    model_->reset();
    SetItemIndex(engine_.ItemIndex());
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    TCustomListBox::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Accepted after the base class has run, since that may have ignored the key, and an
        // ignored key goes on to the parent widget.
        event->accept();
        // Entering a folder can raise, so the guard shows the error and the list stays usable.
        guarded([this] { Activate(); });
    }
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    TCustomListBox::mouseDoubleClickEvent(event);
    // The position only filters out clicks beside the rows, such as below the last one; Activate
    // itself goes by the highlighted entry, not by the pointer.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        guarded([this] { Activate(); });
}
