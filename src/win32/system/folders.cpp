// SPDX-License-Identifier: MIT
#include "folders.h"

#include <windows.h>

#include <optional>

#include "core/filerules.h"
#include "drives.h"
#include "errors.h"
#include "jobs.h"
#include "text.h"

namespace sys {

namespace {

// The full path of a folder, as the system makes it from the process's current folder and the
// drives' current folders; the text alone, no volume is touched.
Path fullPath(const Path& path) {
    const std::wstring in = widen(path);
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(in.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
        if (n == 0)
            raiseLastError();
        if (n < out.size()) {
            out.resize(n);
            return narrow(out);
        }
        out.resize(n);
    }
}

// One read of a folder serves both of its lists: the folder list and the file list of one
// change of folder ask for it one after the other, within the handling of one message.
struct Listing {
    Path folder;
    std::vector<std::string> files, folders;
    std::optional<CaseFlags> caseFlags;
    ULONGLONG at = 0;
    bool filesTaken = false, foldersTaken = false;
};
std::optional<Listing>& lastListing() {
    static std::optional<Listing> l;
    return l;
}
constexpr ULONGLONG kListingLifeMs = 1000;
constexpr CaseFlags kCaseBlind{true, false};  // where the rules cannot be read

// The process enters a folder the worker has entered and read back.
void follow(const Path& folder);

// The last listing of `folder` when it is fresh and its part has not been served yet.
Listing* freshListing(const Path& folder, bool files) {
    auto& l = lastListing();
    if (!l || l->folder != folder || GetTickCount64() - l->at > kListingLifeMs ||
        (files ? l->filesTaken : l->foldersTaken))
        return nullptr;
    return &*l;
}

Listing readListing(const Path& folder, unsigned char flags,
                    const std::function<void()>& onMany = {}) {
    Listing l;
    l.folder = folder;
    std::string payload(1, static_cast<char>(flags));
    payload += folder;
    jobs::run(jobs::Kind::Read, jobs::volumeOf(folder), payload,
              [&](char type, std::string_view data) {
                  switch (type) {
                      case jobs::kFile:
                          l.files.emplace_back(data);
                          if (l.files.size() == 101 && onMany)
                              onMany();
                          break;
                      case jobs::kFolder:
                          l.folders.emplace_back(data);
                          break;
                      case jobs::kCaseFlags:
                          if (data.size() == 2)
                              l.caseFlags = CaseFlags{data[0] != 0, data[1] != 0};
                          break;
                      default:
                          break;
                  }
              });
    l.at = GetTickCount64();
    return l;
}

// The attributes of a path, read in a worker.
DWORD attributesOf(const Path& path) {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    jobs::run(jobs::Kind::Attributes, jobs::volumeOf(path), path,
              [&](char type, std::string_view data) {
                  if (type == jobs::kAttributeBits && data.size() == 4) {
                      attributes = 0;
                      for (std::size_t i = 4; i-- > 0;)
                          attributes = (attributes << 8) | static_cast<unsigned char>(data[i]);
                  }
              });
    return attributes;
}

// A listing that cannot be read gives no names; one whose volume does not answer raises.
template <class F>
auto orEmpty(F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const EInOutError& e) {
        if (e.ErrorCode == jobs::kTimedOut)
            throw;
        return {};
    }
}

}  // namespace

Path currentFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0)
            raiseLastError();
        if (n < buffer.size()) {
            buffer.resize(n);
            return narrow(buffer);
        }
        buffer.resize(n);
    }
}

void setCurrentFolder(const Path& folder) {
    // The worker enters it first and reads it back; the process follows only once the folder
    // has answered, so a volume that does not answer never holds the window.
    const Path full = fullPath(folder);
    std::string payload(1, static_cast<char>(jobs::kEnter));
    payload += full;
    Path back = full;
    jobs::run(jobs::Kind::Read, jobs::volumeOf(full), payload,
              [&](char type, std::string_view data) {
                  if (type == jobs::kPath)
                      back = Path(data);
              });
    follow(back);
}

namespace {

void follow(const Path& folder) {
    if (!SetCurrentDirectoryW(widen(folder).c_str()))
        raiseLastError();
    // The drive's current folder lives in the "=X:" variable, as the C runtime keeps it, so
    // that entering "X:" later returns here.
    const std::wstring now = widen(currentFolder());
    if (now.size() >= 2 && now[1] == L':') {
        const wchar_t name[] = {L'=', static_cast<wchar_t>(towupper(now[0])), L':', L'\0'};
        SetEnvironmentVariableW(name, now.c_str());
    }
}

}  // namespace

bool folderExists(const Path& folder) {
    try {
        const DWORD a = attributesOf(fullPath(folder));
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    } catch (const EInOutError&) {
        return false;
    }
}

bool fileExists(const Path& path) {
    try {
        const DWORD a = attributesOf(fullPath(path));
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    } catch (const EInOutError&) {
        return false;
    }
}

std::vector<std::string> listFiles(const Path& folder, std::string_view mask,
                                   const std::function<void()>& onMany) {
    return orEmpty([&]() -> std::vector<std::string> {
        const Path full = fullPath(folder);
        std::vector<std::string> names;
        if (Listing* l = freshListing(full, true)) {
            l->filesTaken = true;
            names = std::move(l->files);
            if (names.size() > 100 && onMany)
                onMany();
        } else {
            names = readListing(full, jobs::kFiles, onMany).files;
        }
        if (mask == "*.*" || mask == "*")
            return names;
        std::vector<std::string> matching;
        for (std::string& name : names)
            if (core::matchesMask(name, mask))
                matching.push_back(std::move(name));
        return matching;
    });
}

std::vector<std::string> listFolders(const Path& folder) {
    return orEmpty([&]() -> std::vector<std::string> {
        const Path full = fullPath(folder);
        if (Listing* l = freshListing(full, false)) {
            l->foldersTaken = true;
            return std::move(l->folders);
        }
        // The files come along, for the file list that follows.
        Listing l = readListing(full, jobs::kFiles | jobs::kFolders | jobs::kCase);
        std::vector<std::string> folders = std::move(l.folders);
        l.foldersTaken = true;
        lastListing() = std::move(l);
        return folders;
    });
}

CaseFlags caseFlagsOf(const Path& folder) {
    try {
        const Path full = fullPath(folder);
        if (const auto& l = lastListing();
            l && l->folder == full && l->caseFlags && GetTickCount64() - l->at <= kListingLifeMs)
            return *l->caseFlags;
        // Asked for before the folder's lists: the one read that serves all three.
        try {
            Listing l = readListing(full, jobs::kFiles | jobs::kFolders | jobs::kCase);
            const CaseFlags flags = l.caseFlags.value_or(kCaseBlind);
            lastListing() = std::move(l);
            return flags;
        } catch (const EInOutError& e) {
            if (e.ErrorCode == jobs::kTimedOut)
                throw;
        }
        return readListing(full, jobs::kCase).caseFlags.value_or(kCaseBlind);
    } catch (const EInOutError&) {
        return kCaseBlind;
    }
}

FolderContents readAndEnter(const Path& folder, std::string_view mask,
                            const std::function<void()>& onMany) {
    // One job: the worker enters the folder, reads it back, lists it and reads its case rules;
    // the process enters it last, once all of it has come.
    const Path full = fullPath(folder);
    std::string payload(
        1, static_cast<char>(jobs::kEnter | jobs::kFiles | jobs::kFolders | jobs::kCase));
    payload += full;
    FolderContents read;
    std::optional<Path> back;
    std::vector<std::string> files;
    try {
        jobs::run(jobs::Kind::Read, jobs::volumeOf(full), payload,
                  [&](char type, std::string_view data) {
                      switch (type) {
                          case jobs::kPath:
                              back = Path(data);
                              break;
                          case jobs::kFile:
                              files.emplace_back(data);
                              if (files.size() == 101 && onMany)
                                  onMany();
                              break;
                          case jobs::kFolder:
                              read.folders.emplace_back(data);
                              break;
                          case jobs::kCaseFlags:
                              if (data.size() == 2)
                                  read.caseFlags = CaseFlags{data[0] != 0, data[1] != 0};
                              break;
                          default:
                              break;
                      }
                  });
    } catch (const EInOutError& e) {
        // Entered, but the listing was refused: the folder is shown empty.
        if (!back || e.ErrorCode == jobs::kTimedOut)
            throw;
        files.clear();
        read.folders.clear();
    }
    follow(back.value_or(full));
    read.folder = currentFolder();
    if (mask == "*.*" || mask == "*") {
        read.files = std::move(files);
    } else {
        for (std::string& name : files)
            if (core::matchesMask(name, mask))
                read.files.push_back(std::move(name));
    }
    return read;
}

}  // namespace sys
