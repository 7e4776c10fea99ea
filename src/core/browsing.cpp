// SPDX-License-Identifier: MIT
#include "browsing.h"

#include <utility>

namespace core {

namespace {

void notify(const std::function<void()>& f) {
    if (f)
        f();
}

// The process goes back to a folder after a failure that came once it had entered another;
// when even that fails there is nothing more to do (the first error is the one reported).
void returnTo(FileSystem& fs, const std::string& folder) {
    // Only the change of folder is wanted here, so neither files nor subfolders are asked for.
    ReadRequest nothing;
    nothing.files = nothing.folders = false;
    try {
        fs.enter(folder, nothing);
    } catch (...) {
    }
}

}  // namespace

void dropCaseTwins(NameTable& names, const TextRules& rules) {
    // The first pass only looks for one neighbouring pair, so a list without twins is left as it
    // is and no second table is built. Equal names that do not stand next to each other both stay.
    bool twins = false;
    for (std::size_t i = 1; i < names.size() && !twins; ++i)
        twins = sameFolder(names[i - 1], names[i], false, rules);
    if (!twins)
        return;
    NameTable kept;
    kept.reserve(names.size(), names.nameBytes());
    // Each name is compared with the last one kept, not with its neighbour in names, so of "Docs",
    // "DOCS", "docs" only "Docs" remains.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (kept.empty() || !sameFolder(kept[kept.size() - 1], names[i], false, rules))
            kept.add(names[i]);
    names = std::move(kept);
}

// ---- FileList ----

FileList::FileList(FileSystem& fs) : fs_(fs), directory_(fs.currentFolder()), search_(fs.rules()) {}

void FileList::SetItemIndex(int index) {
    // An index outside the table becomes -1, which lets FileName index names_ after testing only
    // for a negative value.
    itemIndex_ = index >= 0 && static_cast<std::size_t>(index) < names_.size() ? index : -1;
}

void FileList::Create() {
    created_ = true;
    // filled_ is already set when the folder list has handed its files over through ShowFolder;
    // reading here again would repeat that work.
    if (!filled_)
        Update();
}

void FileList::SetDirectory(const std::string& folder) {
    if (sameFolder(folder, directory_, caseFlags_.caseSensitive, fs_.nameRules()))
        return;
    ReadRequest request;
    request.folders = false;
    request.mask = mask_;
    FolderRead read = fs_.enter(folder, request);
    ShowFolder(std::move(read.folder), read.caseFlags, std::move(read.files));
}

void FileList::Update() {
    if (!created_)
        return;
    ReadRequest request;
    request.folders = false;
    request.mask = mask_;
    FolderRead read = fs_.enter(directory_, request);
    // ShowFolder ignores a folder equal to directory_ while filled_ is set, so clearing the flag
    // lets a refresh of the same folder through. It is cleared only after enter has returned, so a
    // failed read leaves the old list marked as filled.
    filled_ = false;
    ShowFolder(std::move(read.folder), read.caseFlags, std::move(read.files));
}

void FileList::ShowFolder(std::string folder, CaseFlags flags, NameTable files) {
    if (filled_ && folder == directory_)
        return;
    index_.reset();  // it reads the names it was built over
    directory_ = std::move(folder);
    caseFlags_ = flags;
    names_ = std::move(files);
    itemIndex_ = -1;
    filled_ = true;
    try {
        index_.build(SearchEntries::of(names_), fs_.rules());
    } catch (const std::exception&) {
        // No thread for the index: the search goes through the names one by one.
    }
    notify(OnChange);
}

std::string FileList::FileName() const {
    if (itemIndex_ < 0)
        return {};
    return selectedFilePath(directory_, names_[static_cast<std::size_t>(itemIndex_)], fs_.style());
}

bool FileList::Open(WindowRef owner) {
    if (itemIndex_ < 0)
        return false;
    OpenRequest request;
    request.owner = owner;
    request.file = FileName();
    fs_.open(request);
    return true;
}

SearchResult FileList::Type(char32_t ch, std::int64_t ms) {
    SearchEntries entries = SearchEntries::of(names_);
    // The index is asked for on each character, because it is built in the background and may
    // become ready between two of them.
    entries.index = index_.ready();
    const SearchResult r = search_.typeInList(ch, ms, entries);
    if (r.select)
        itemIndex_ = static_cast<int>(*r.select);
    return r;
}

// ---- DriveSelector ----

DriveSelector::DriveSelector(FileSystem& fs)
    : fs_(fs), start_(fs.currentFolder()), search_(fs.rules()) {}

void DriveSelector::SetDirList(FolderList* list) {
    dirList_ = list;
    if (list)
        list->SetDriveSelector(this);
}

void DriveSelector::Create() {
    volumes_ = fs_.volumes();
    lastFolders_.clear();
    typed_.clear();
    // lastFolders_ and typed_ run parallel to volumes_: position i means the same volume in all
    // three, and lastFolder and remember rely on it.
    for (const Volume& v : volumes_) {
        lastFolders_.push_back(v.root);
        typed_.push_back(v.typed);
    }
    const std::string start = dirList_ ? dirList_->Directory() : start_;
    // The start folder is remembered first, so its volume does not fall back to its root. With a
    // folder list linked, SetDrive then reaches ChangeDrive, which returns at once because that
    // list's folder already lies on the volume.
    remember(start);
    SetDrive(volumeOf(start));
}

void DriveSelector::UpdateVolumes(std::vector<Volume> volumes) {
    // The selection is carried over by root, because positions can shift: if the second of two
    // volumes is selected and the first disappears, the selection moves from 1 to 0. The root is
    // copied before volumes_ is replaced.
    std::optional<std::string> selected;
    if (drive_)
        selected = volumes_[*drive_].root;
    std::vector<std::string> last;
    for (const Volume& v : volumes) {
        // A new volume starts at its root; one that was already listed, by exact root text, keeps
        // the last folder entered on it.
        last.push_back(v.root);
        for (std::size_t i = 0; i < volumes_.size(); ++i)
            if (volumes_[i].root == v.root)
                last.back() = lastFolders_[i];
    }
    volumes_ = std::move(volumes);
    lastFolders_ = std::move(last);
    typed_.clear();
    // The selection stays empty when its root is not in the new list. No folder is entered here in
    // either case.
    drive_.reset();
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        typed_.push_back(volumes_[i].typed);
        if (selected && volumes_[i].root == *selected)
            drive_ = i;
    }
    notify(OnChange);
}

std::optional<std::size_t> DriveSelector::volumeOf(std::string_view folder) const {
    std::optional<std::size_t> best;
    std::size_t bestRank = 0;
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        const std::size_t rank = holdsPath(volumes_[i].root, folder, fs_.style());
        // The highest rank wins and a rank of 0 counts as not holding the folder. The comparison
        // is strict, so the earlier volume stays on a tie: ranks 1, 0, 6 select volume 2, ranks 3,
        // 3 select volume 0.
        if (rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

void DriveSelector::remember(const std::string& folder) {
    if (const auto v = volumeOf(folder))
        lastFolders_[*v] = folder;
}

void DriveSelector::ShowDrive(std::optional<std::size_t> index) {
    drive_ = index && *index < volumes_.size() ? index : std::nullopt;
    notify(OnChange);
}

void DriveSelector::SetDrive(std::optional<std::size_t> index) {
    // ShowDrive runs first, so an error from ChangeDrive leaves the new entry selected. It also
    // turns an index out of range into no selection, and then nothing is entered.
    ShowDrive(index);
    if (dirList_ && drive_)
        dirList_->ChangeDrive(*drive_);
}

SearchResult DriveSelector::Type(char32_t ch, std::int64_t ms) {
    const SearchResult r = search_.typeInDropDown(ch, ms, driveSearchEntries(typed_));
    if (r.select && r.select != drive_)
        SetDrive(r.select);
    return r;
}

// ---- FolderList ----

FolderList::FolderList(FileSystem& fs)
    : fs_(fs),
      directory_(fs.currentFolder()),
      entries_(directory_, fs.style(), NameTable()),
      search_(fs.rules()) {}

void FolderList::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? index : -1;
}

std::string FolderList::DrawnText(std::size_t i) const {
    const std::string_view text = entries_.text(i);
    return drawnInLowerCase(caseFlags_) ? fs_.rules().lower(text) : std::string(text);
}

ReadRequest FolderList::request() const {
    ReadRequest r;
    // Without a linked file list the files are left out of the read. With one, its mask goes
    // along, so show can pass the result on to ShowFolder without filtering it.
    r.files = fileList_ != nullptr;
    if (fileList_)
        r.mask = fileList_->Mask();
    return r;
}

void FolderList::Create() {
    FolderRead read;
    try {
        read = fs_.enter(directory_, request());
    } catch (const FileError&) {
        // The start folder stopped answering since the start: empty lists, no error.
        read = FolderRead{};
        read.folder = directory_;
        read.caseFlags = caseFlags_;
    }
    // The fallback goes through show as well: the file list is then marked as filled, and its own
    // Create does not try the silent folder again.
    show(std::move(read));
}

void FolderList::show(FolderRead&& read) {
    // The new entries are built in a local, so the members still describe the old folder if
    // building them throws.
    std::optional<Entries> entries;
    std::string fileFolder;
    try {
        if (!read.caseFlags.caseSensitive)
            dropCaseTwins(read.folders, fs_.nameRules());
        read.folders.shrink_to_fit();
        // This copy can throw, so it is made here; read.folder itself is moved into directory_
        // further down.
        fileFolder = read.folder;
        entries.emplace(read.folder, fs_.style(), std::move(read.folders));
        if (drives_)
            drives_->remember(read.folder);
    } catch (...) {
        // The caller has already entered the new folder, while directory_ still names the old one,
        // so the process is taken back there before the error goes on.
        returnTo(fs_, directory_);
        throw;
    }
    // Nothing below fails: the folder, its entries and the file list change together.
    directory_ = std::move(read.folder);
    caseFlags_ = read.caseFlags;
    entries_ = std::move(*entries);
    itemIndex_ = static_cast<int>(entries_.currentIndex());
    if (fileList_)
        fileList_->ShowFolder(std::move(fileFolder), caseFlags_, std::move(read.files));
    // The file list has been filled by now, so a handler called here finds both lists on the same
    // folder.
    notify(OnChange);
}

void FolderList::ChangeDrive(std::size_t volume) {
    if (!drives_ || volume >= drives_->Volumes().size() || drives_->volumeOf(directory_) == volume)
        return;
    const Volume& v = drives_->Volumes()[volume];
    const std::string folder = drives_->lastFolder(volume);
    FolderRead read;
    try {
        read = fs_.enterVolume(v, folder, request());
    } catch (const FileError& e) {
        // The last folder is gone: the volume's root, unless the volume itself does not answer.
        if (folder == v.root || e.stalled())
            throw;
        // This is reached only when the failed folder was not the root, so the same call is not
        // made twice. An error from this second attempt goes to the caller with nothing changed.
        read = fs_.enterVolume(v, v.root, request());
    }
    show(std::move(read));
}

void FolderList::SetDirectory(const std::string& folder) {
    if (folder.empty() || sameFolder(folder, directory_, caseFlags_.caseSensitive, fs_.nameRules()))
        return;
    FolderRead read = fs_.enter(folder, request());
    // Both volumes are looked up before show, which replaces directory_ and moves read.folder
    // away.
    const std::optional<std::size_t> before =
        drives_ ? drives_->volumeOf(directory_) : std::nullopt;
    const std::optional<std::size_t> after =
        drives_ ? drives_->volumeOf(read.folder) : std::nullopt;
    show(std::move(read));
    // ShowDrive only marks the entry; SetDrive would call back into ChangeDrive. Moving between
    // folders of one volume leaves the selector alone, and a folder on no listed volume clears its
    // selection.
    if (drives_ && after != before)
        drives_->ShowDrive(after);
}

void FolderList::Activate() {
    if (itemIndex_ < 0)
        return;
    SetDirectory(entries_.pathOf(static_cast<std::size_t>(itemIndex_)));
}

SearchResult FolderList::Type(char32_t ch, std::int64_t ms) {
    // The search reads the texts straight from entries_ through a plain function and a pointer, so
    // no list of names is built for each character.
    const SearchResult r = search_.typeInList(
        ch, ms,
        SearchEntries{
            entries_.size(), &entries_,
            [](const void* e, std::size_t i) { return static_cast<const Entries*>(e)->text(i); },
            nullptr});
    if (r.select)
        itemIndex_ = static_cast<int>(*r.select);
    return r;
}

}  // namespace core
