// The drive selector: one entry per drive, built once when its window is created. Picking an
// entry enters that drive in the linked folder list.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <vector>

#include "control.h"
#include "core/prefixsearch.h"
#include "drives.h"
#include "textrules.h"

class TDirectoryListBox;
class ListRowDelegate;

class TDriveComboBox : public QComboBox, public TControl {
    Q_OBJECT
  public:
    // Takes its drive from the process's current folder.
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The selected drive's mount point.
    const sys::Path& Drive() const { return drive_; }
    // Selects a drive and enters it in the folder list (nothing when it is the selected one).
    // When the folder list cannot enter it, the selector goes back to the drive of the folder
    // on show, so the two always agree, and the error is raised.
    void SetDrive(const sys::Path& mountPoint);

    // Selects a drive's entry without entering it.
    void ShowDrive(const sys::Path& mountPoint);

    const std::vector<sys::Drive>& Drives() const { return drives_; }
    TDirectoryListBox* DirList() const { return dirList_; }

    void Loaded(TForm& form) override;
    void CreateWnd() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void pick(int index);
    void updateRowHeight();

    std::vector<sys::Drive> drives_;
    std::vector<std::string> texts_;
    sys::Path drive_;
    TDirectoryListBox* dirList_ = nullptr;
    bool glyphsSet_ = false;
    ListRowDelegate* rows_ = nullptr;
    core::PrefixSearch search_{sys::textRules()};
    QElapsedTimer clock_;
};
