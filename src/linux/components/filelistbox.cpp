// SPDX-License-Identifier: MIT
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
    if (!filled_)
        Update();
}

void TFileListBox::SetDirectory(const sys::Path& folder) {
    if (folder == directory_)
        return;
    BusyCursor busy;
    sys::ReadRequest request;
    request.folders = false;
    request.mask = mask_;
    request.onMany = [&busy] { busy.engage(); };
    sys::FolderRead read = sys::readFolder(folder, request);
    directory_ = read.folder;
    filelist::keepNames(read.files);
    model_->setNames(std::move(read.files));
    selectionModel()->clear();
    filled_ = true;
}

void TFileListBox::ShowFolder(const sys::Path& folder, sys::NameTable files) {
    if (filled_ && folder == directory_)
        return;
    BusyCursor busy;
    if (files.size() > 100)
        busy.engage();
    directory_ = folder;
    filelist::keepNames(files);
    model_->setNames(std::move(files));
    selectionModel()->clear();
    filled_ = true;
}

void TFileListBox::Update() {
    if (!created_)
        return;
    BusyCursor busy;
    sys::NameTable names = filelist::fill(directory_, mask_, [&busy] { busy.engage(); });
    model_->setNames(std::move(names));
    selectionModel()->clear();
    filled_ = true;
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
