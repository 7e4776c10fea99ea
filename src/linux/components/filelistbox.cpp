// SPDX-License-Identifier: MIT
#include "filelistbox.h"

#include <QMouseEvent>

#include "application.h"
#include "busycursor.h"
#include "folders.h"
#include "systemfs.h"

// Connects the engine's file list to a Qt view: an engine change runs showEntries, which points
// the model at the engine's entries, while typing and selection in the view go back to the engine.
TFileListBox::TFileListBox(QWidget* parent)
    : TCustomListBox(parent), engine_(sys::fileSystem()), model_(new NameListModel(this)) {
    setModel(model_);
    engine_.OnChange = [this] { showEntries(); };
}

void TFileListBox::CreateWnd() {
    updateRowHeight();
    engine_.Create();
}

// The engine's entries, with nothing selected.
void TFileListBox::showEntries() {
    BusyCursor busy;
    // Count() reads the engine's entries, not the model's: 100 rows leave the cursor alone, 101
    // engage it.
    if (Count() > 100)
        busy.engage();
    model_->show(&engine_.Items());
    selectionModel()->clear();
}

EventRef TFileListBox::Event(std::string_view name) {
    if (name == "OnDblClick")
        return &OnDblClick;
    return {};
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    TCustomListBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        guarded([this] {
            if (OnDblClick)
                OnDblClick(this);
        });
}
