// SPDX-License-Identifier: MIT
#include "directorylistbox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "application.h"
#include "busycursor.h"
#include "collation.h"
#include "drivecombobox.h"
#include "errors.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"

sys::Path driveOfFolder(const sys::Path& folder) {
    const auto& drives = sys::systemDrives();
    const std::size_t i = sys::driveOf(drives, folder);
    return i == std::string_view::npos ? sys::Path("/") : drives[i].mountPoint;
}

// What a row stands for, as assistive tools say it.
static QString kindOf(dirtree::Role role) {
    switch (role) {
        case dirtree::Role::Path:
            return QStringLiteral("path entry");
        case dirtree::Role::Current:
            return QStringLiteral("current folder");
        case dirtree::Role::Subfolder:
            break;
    }
    return QStringLiteral("subfolder");
}

class DirEntriesModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    void set(const dirtree::Entries* entries, bool lowerCase) {
        beginResetModel();
        entries_ = entries;
        lowerCase_ = lowerCase;
        endResetModel();
    }
    QString text(std::size_t i) const {
        const QString t = sys::displayName(entries_->text(i));
        return lowerCase_ ? t.toLower() : t;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !entries_ ? 0 : static_cast<int>(entries_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !entries_)
            return {};
        const auto i = static_cast<std::size_t>(index.row());
        switch (role) {
            case Qt::DisplayRole:
                return text(i);
            case Qt::DecorationRole:
                return folderGlyph(entries_->role(i));
            case kIndentRole:
                return entries_->indent(i);
            case kKindRole:
                return kindOf(entries_->role(i));
            case kOpenRole:
                return entries_->role(i) != dirtree::Role::Subfolder;
            default:
                return {};
        }
    }

  private:
    const dirtree::Entries* entries_ = nullptr;
    bool lowerCase_ = false;
};

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : TCustomListBox(parent),
      model_(new DirEntriesModel(this)),
      directory_(sys::currentFolder()),
      entries_(std::make_unique<dirtree::Entries>(directory_, sys::NameTable())) {
    setModel(model_);
    rowDelegate()->setGlyphSize(QSize(16, 15));
}

TDirectoryListBox::~TDirectoryListBox() = default;

int TDirectoryListBox::rowHeightFor(const QFontMetrics& fm) const {
    return std::max(fm.height(), 15 + 1);
}

void TDirectoryListBox::Loaded(TForm& form) {
    const QString name = property("FileList").toString();
    if (name.isEmpty())
        return;
    fileList_ = form.findChild<TFileListBox*>(name);
    if (!fileList_)
        throw std::runtime_error("FileList: no component " + name.toStdString());
}

void TDirectoryListBox::CreateWnd() {
    updateRowHeight();
    BusyCursor busy;
    sys::FolderRead contents;
    try {
        contents = read(directory_, busy);
    } catch (const sys::EInOutError&) {
        // The start folder stopped answering since the start: empty lists, no error.
        contents.folder = directory_;
    }
    show(contents);
}

sys::FolderRead TDirectoryListBox::read(const sys::Path& folder, BusyCursor& busy) const {
    sys::ReadRequest request;
    request.files = fileList_ != nullptr;
    if (fileList_)
        request.mask = fileList_->Mask();
    request.onMany = [&busy] { busy.engage(); };
    return sys::readFolder(folder, request);
}

// The folder just entered and read: the entries, then the file list.
void TDirectoryListBox::show(sys::FolderRead& contents) {
    directory_ = contents.folder;
    caseFlags_ = contents.caseFlags;
    contents.folders.shrink_to_fit();
    auto entries = std::make_unique<dirtree::Entries>(directory_, std::move(contents.folders));
    model_->set(entries.get(), !caseFlags_.preservesCase);
    entries_ = std::move(entries);
    SetItemIndex(static_cast<int>(entries_->currentIndex()));
    if (fileList_)
        fileList_->ShowFolder(directory_, std::move(contents.files));
}

void TDirectoryListBox::ChangeDrive(const sys::Path& mountPoint) {
    if (mountPoint == driveOfFolder(directory_))
        return;
    BusyCursor busy;
    sys::ReadRequest request;
    request.files = fileList_ != nullptr;
    if (fileList_)
        request.mask = fileList_->Mask();
    request.onMany = [&busy] { busy.engage(); };
    sys::FolderRead contents = sys::enterDrive(mountPoint, request);
    show(contents);
}

void TDirectoryListBox::SetDirectory(const sys::Path& folder) {
    if (folder.empty() || dirtree::sameFolder(folder, directory_, caseFlags_.caseSensitive))
        return;
    // Entered only once it has been read: a failure changes nothing, and the folder on show is
    // never entered again on the way (its volume may have stopped answering).
    BusyCursor busy;
    sys::FolderRead contents = read(folder, busy);
    const sys::Path newDrive = driveOfFolder(contents.folder);
    if (driveCombo_ && newDrive != driveOfFolder(directory_))
        driveCombo_->ShowDrive(newDrive);
    show(contents);
}

void TDirectoryListBox::Activate() {
    const int i = ItemIndex();
    if (i < 0)
        return;
    SetDirectory(entries_->pathOf(static_cast<std::size_t>(i)));
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    TCustomListBox::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        guarded([this] { Activate(); });
    }
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    TCustomListBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        guarded([this] { Activate(); });
}
