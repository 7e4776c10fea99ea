#include "directorylistbox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>

#include "application.h"
#include "drivecombobox.h"
#include "filelistbox.h"
#include "folders.h"
#include "form.h"
#include "glyphs.h"

sys::Path driveOfFolder(const sys::Path& folder) {
    const auto& drives = sys::systemDrives();
    const std::size_t i = sys::driveOf(drives, folder);
    return i == std::string_view::npos ? sys::Path("/") : drives[i].mountPoint;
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
    rebuild();
}

void TDirectoryListBox::rebuild() {
    caseFlags_ = sys::caseFlagsOf(directory_);
    auto entries =
        std::make_unique<dirtree::Entries>(directory_, dirtree::readSubfolders(directory_));
    model_->set(entries.get(), !caseFlags_.preservesCase);
    entries_ = std::move(entries);
    SetItemIndex(static_cast<int>(entries_->currentIndex()));
}

void TDirectoryListBox::ChangeDrive(const sys::Path& mountPoint) {
    if (mountPoint == driveOfFolder(directory_))
        return;
    sys::enterDrive(mountPoint);
    directory_ = sys::currentFolder();
    if (changingFolder_)
        return;
    rebuild();
    if (fileList_)
        fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::SetDirectory(const sys::Path& folder) {
    if (folder.empty() || dirtree::sameFolder(folder, directory_, caseFlags_.caseSensitive))
        return;
    // The new folder must be enterable before anything changes.
    sys::checkFolderEnterable(folder);
    const sys::Path previous = directory_;
    try {
        const sys::Path newDrive = driveOfFolder(folder);
        if (driveCombo_ && newDrive != driveOfFolder(directory_)) {
            changingFolder_ = true;
            const auto clearMark = qScopeGuard([this] { changingFolder_ = false; });
            driveCombo_->SetDrive(newDrive);
        }
        if (sys::folderExists(directory_))
            sys::setCurrentFolder(directory_);
        sys::setCurrentFolder(folder);
    } catch (...) {
        // Gone since it was checked: everything stays on the folder on show.
        directory_ = previous;
        try {
            if (sys::folderExists(previous))
                sys::setCurrentFolder(previous);
        } catch (const std::exception&) {
            // The folder on show has gone as well: the process stays where it is.
        }
        if (driveCombo_)
            driveCombo_->ShowDrive(driveOfFolder(previous));
        throw;
    }
    directory_ = sys::currentFolder();
    rebuild();
    if (fileList_)
        fileList_->SetDirectory(directory_);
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
