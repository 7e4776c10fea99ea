// SPDX-License-Identifier: MIT
#include "folders.h"

#include <windows.h>

#include <optional>

#include "collation.h"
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

// The process enters a folder the worker has entered and read back.
void follow(const Path& folder);

// What a Read job of readAndEnter asks of the worker for a whole path.
std::string readPayload(const Path& full) {
    std::string payload(
        1, static_cast<char>(jobs::kEnter | jobs::kFiles | jobs::kFolders | jobs::kCase));
    payload += full;
    return payload;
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

FolderContents readAndEnter(const Path& folder, std::string_view mask,
                            const std::function<void()>& onMany) {
    // One job: the worker enters the folder, reads it back, lists it and reads its case rules;
    // the process enters it last, once all of it has come.
    const Path full = fullPath(folder);
    const std::string payload = readPayload(full);
    FolderContents read;
    std::optional<Path> back;
    // The names are sorted as they come, on other threads, while the read goes on.
    const bool everything = mask == "*.*" || mask == "*";
    core::NameTable files;
    const std::unique_ptr<core::SortWhileFilling> order = sortWhileFilling(files);
    bool refused = false;
    std::size_t fileCount = 0;
    try {
        jobs::run(jobs::Kind::Read, jobs::volumeOf(full), payload,
                  [&](char type, std::string_view data) {
                      switch (type) {
                          case jobs::kPath:
                              back = Path(data);
                              break;
                          case jobs::kFile:
                              if (++fileCount == 101 && onMany)
                                  onMany();
                              if (everything || core::matchesMask(data, mask)) {
                                  files.add(data);
                                  order->more();
                              }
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
        refused = true;
        read.folders.clear();
    }
    if (!refused) {
        order->finish();
        read.files = std::move(files);
    }
    follow(back.value_or(full));
    read.folder = currentFolder();
    return read;
}

jobs::Ahead readAhead(const Path& folder) {
    const Path full = fullPath(folder);
    return {jobs::Kind::Read, jobs::volumeOf(full), readPayload(full)};
}

}  // namespace sys
