// SPDX-License-Identifier: MIT
// The drive selector: one entry per drive, built once when its window is created. Picking an
// entry enters that drive in the linked folder list: a click or Enter in the drop-down, typing,
// and every step of the arrow keys, with the drop-down closed or open.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <vector>

#include "control.h"
#include "core/browsing.h"
#include "drives.h"

class TDirectoryListBox;
class ListRowDelegate;

class TDriveComboBox : public QComboBox, public TControl {
    Q_OBJECT
  public:
    // Takes its drive from the process's current folder.
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The selected drive's mount point (empty when none is selected).
    sys::Path Drive() const;

    const std::vector<sys::Drive>& Drives() const { return sys::systemDrives(); }
    TDirectoryListBox* DirList() const { return dirList_; }
    core::DriveSelector& Engine() { return engine_; }

    void Loaded(TForm& form) override;
    void CreateWnd() override;

    void showPopup() override;
    // The drop-down's list of entries (made on first use).
    QAbstractItemView* popupList();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void pick(int index);
    void stepInPopup(int index);
    void activatedAt(int index);
    void updateRowHeight();
    void showDrive();

    core::DriveSelector engine_;
    TDirectoryListBox* dirList_ = nullptr;
    ListRowDelegate* rows_ = nullptr;
    // The entry picked by a step while the drop-down is open: the Enter or click that then
    // closes the drop-down on it picks it no second time.
    int pickedInPopup_ = -1;
    QElapsedTimer clock_;
};
