// SPDX-License-Identifier: MIT
// The browsing engine: the state and rules of the drive selector, the folder list and the file
// list, without a window. The three are chained as the window's definition links them: the
// selector's DirList names the folder list, the folder list's FileList names the file list.
// Information flows from drive to folder to files; the folder list tells the selector only which
// drive a folder it entered lies on. The platform's components draw the state, pass the user's
// input on, and show the errors the operations raise.
//
// Failure rules: an operation that fails raises one error and changes nothing (the folder on
// show, its entries, the file list and the process's current folder stay together), except that
// a drive that cannot be entered stays shown in the selector, and choosing it again tries again.
// Every folder is read before it is entered, and entered last: the folder on show is never
// entered again on the way (its volume may have stopped answering).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filesystem.h"
#include "folderentries.h"
#include "prefixindex.h"
#include "prefixsearch.h"

namespace core {

class FolderList;

// The ordinary files of one folder and the selected one. The folder on show is always the
// process's current folder.
class FileList {
  public:
    // Starts at the process's current folder.
    explicit FileList(FileSystem& fs);

    const std::string& Directory() const { return directory_; }
    const std::string& Mask() const { return mask_; }
    const NameTable& Items() const { return names_; }
    // The selected entry, or -1.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    // Lists its folder when its window is created (unless the folder list already has).
    void Create();
    // Reads and enters another folder; nothing when it is the one on show.
    void SetDirectory(const std::string& folder);
    // Lists the folder on show afresh, entering it.
    void Update();
    // A folder the folder list has just read and entered, with its files.
    void ShowFolder(std::string folder, CaseFlags flags, NameTable files);

    // The selected file path: empty when nothing is selected.
    std::string FileName() const;
    // The open operation: false (nothing requested) when no file is selected.
    bool Open(WindowRef owner);
    // Typing while the list has focus (the list rule); selects what it finds.
    SearchResult Type(char32_t ch, std::int64_t ms);

    // Called whenever the entries change (nothing is selected then).
    std::function<void()> OnChange;

  private:
    FileSystem& fs_;
    std::string directory_;
    CaseFlags caseFlags_;
    std::string mask_ = "*.*";
    NameTable names_;
    PrefixIndexInBackground index_;  // over names_: declared after them, so it goes first
    int itemIndex_ = -1;
    bool created_ = false;
    bool filled_ = false;
    PrefixSearch search_;
};

// The volumes, the selected one and the last folder entered on each.
class DriveSelector {
  public:
    // Takes its drive from the process's current folder.
    explicit DriveSelector(FileSystem& fs);

    // Links the folder list (DirList), both ways.
    void SetDirList(FolderList* list);
    FolderList* DirList() const { return dirList_; }

    // Builds the entries, once, and selects the start folder's volume (entering nothing new).
    void Create();
    const std::vector<Volume>& Volumes() const { return volumes_; }
    // The selected entry; none while a folder on no listed volume is on show.
    std::optional<std::size_t> Drive() const { return drive_; }
    // Selects an entry and has the folder list enter its volume. Raises when it cannot be
    // entered; the entry then stays selected.
    void SetDrive(std::optional<std::size_t> index);
    // Selects an entry without entering anything.
    void ShowDrive(std::optional<std::size_t> index);
    // Typing while the selector has focus (the drop-down rule). An entry found that was not
    // selected is picked (SetDrive), and the pick's error is raised; a found entry always
    // consumes the character.
    SearchResult Type(char32_t ch, std::int64_t ms);

    // The volume that holds a folder.
    std::optional<std::size_t> volumeOf(std::string_view folder) const;
    // The folder to enter for a volume: the last one entered on it, at first its root.
    const std::string& lastFolder(std::size_t index) const { return lastFolders_[index]; }
    void remember(const std::string& folder);

    // Called whenever the selection changes.
    std::function<void()> OnChange;

  private:
    FileSystem& fs_;
    std::string start_;
    std::vector<Volume> volumes_;
    std::vector<std::vector<std::string>> typed_;  // each volume's names, for typing
    std::vector<std::string> lastFolders_;
    std::optional<std::size_t> drive_;
    FolderList* dirList_ = nullptr;
    PrefixSearch search_;
};

// The path down to the folder on show and its subfolders, the highlighted entry, and the links.
class FolderList {
  public:
    using Entries = FolderEntries<NameTable>;

    // Starts at the process's current folder.
    explicit FolderList(FileSystem& fs);

    const std::string& Directory() const { return directory_; }
    const Entries& Items() const { return entries_; }
    const CaseFlags& caseFlags() const { return caseFlags_; }
    // An entry's text as drawn, before the name rule (core::displayName): lower-cased by the
    // locale where the volume does not preserve case, as stored everywhere else.
    std::string DrawnText(std::size_t i) const;
    // The highlighted entry, or -1.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    void SetFileList(FileList* list) { fileList_ = list; }
    FileList* GetFileList() const { return fileList_; }
    void SetDriveSelector(DriveSelector* selector) { drives_ = selector; }

    // Reads the start folder when its window is created: a start folder that no longer answers
    // gives empty lists and no error.
    void Create();
    // From the drive selector: enters the volume's last folder (its root when that is gone),
    // unless the folder on show already lies on it.
    void ChangeDrive(std::size_t volume);
    // Enters a folder: nothing when it is empty or the one on show.
    void SetDirectory(const std::string& folder);
    // Enters the folder of the highlighted entry; when that fails the highlight stays on it.
    void Activate();
    // Typing while the list has focus (the list rule, over all entries in list order).
    SearchResult Type(char32_t ch, std::int64_t ms);

    // Called whenever the entries change (the current entry is highlighted then).
    std::function<void()> OnChange;

  private:
    ReadRequest request() const;
    // Takes a folder that has just been read and entered: everything that can fail is done
    // before anything changes, and when it fails the process goes back to the folder on show.
    void show(FolderRead&& read);

    FileSystem& fs_;
    std::string directory_;
    CaseFlags caseFlags_;
    Entries entries_;
    int itemIndex_ = -1;
    FileList* fileList_ = nullptr;
    DriveSelector* drives_ = nullptr;
    PrefixSearch search_;
};

// Of neighbouring names that are equal without regard to case, keeps the first: what a volume
// that ignores case lists once.
void dropCaseTwins(NameTable& names, const TextRules& rules);

}  // namespace core
