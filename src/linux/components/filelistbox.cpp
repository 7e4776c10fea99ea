#include "filelistbox.h"

#include <QMouseEvent>

#include "application.h"
#include "busycursor.h"
#include "filelist.h"
#include "folders.h"

TFileListBox::TFileListBox(QWidget* parent)
    : TCustomListBox(parent), model_(new NameListModel(this)), directory_(sys::currentFolder()) {
    setModel(model_);
}

void TFileListBox::CreateWnd() {
    updateRowHeight();
    created_ = true;
    Update();
}

void TFileListBox::SetDirectory(const sys::Path& folder) {
    const std::optional<sys::Path> entered = filelist::enterFolder(directory_, folder);
    if (!entered)
        return;
    directory_ = *entered;
    Update();
}

void TFileListBox::Update() {
    if (!created_)
        return;
    BusyCursor busy;
    sys::NameTable names = filelist::fill(directory_, mask_, [&busy] { busy.engage(); });
    model_->setNames(std::move(names));
    selectionModel()->clear();
}

EventRef TFileListBox::Event(std::string_view name) {
    if (name == "OnDblClick")
        return &OnDblClick;
    return {};
}

sys::Path TFileListBox::FileName() const {
    const int i = ItemIndex();
    return filelist::selectedFilePath(
        directory_,
        i >= 0 ? std::optional<std::string_view>(Item(static_cast<std::size_t>(i))) : std::nullopt);
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    TCustomListBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        guarded([this] {
            if (OnDblClick)
                OnDblClick(this);
        });
}
