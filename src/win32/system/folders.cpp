// SPDX-License-Identifier: MIT
#include "folders.h"

#include <windows.h>

#include <memory>

#include "core/filerules.h"
#include "errors.h"
#include "text.h"

namespace sys {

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

bool folderExists(const Path& folder) {
    const DWORD attributes = GetFileAttributesW(widen(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Ends a search, also when taking an entry throws.
struct FindCloser {
    void operator()(HANDLE find) const {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
};

// Calls `take` for every entry of `folder` that matches `pattern`.
template <class F>
void enumerate(const Path& folder, std::string_view pattern, F&& take) {
    const std::wstring query = widen(joinPath(folder, pattern));
    WIN32_FIND_DATAW data;
    const std::unique_ptr<void, FindCloser> find(
        FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE)
        return;
    do {
        take(data);
    } while (FindNextFileW(find.get(), &data));
}

constexpr DWORD kVolumeLabel = 0x8;  // FILE_ATTRIBUTE_VOLUME (not in the SDK headers)

}  // namespace

std::vector<std::string> listFiles(const Path& folder, std::string_view mask,
                                   const std::function<void()>& onMany) {
    std::vector<std::string> names;
    enumerate(folder, "*", [&](const WIN32_FIND_DATAW& data) {
        const DWORD a = data.dwFileAttributes;
        if (!core::listedAsFile({(a & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                 (a & FILE_ATTRIBUTE_HIDDEN) != 0, (a & FILE_ATTRIBUTE_SYSTEM) != 0,
                                 (a & kVolumeLabel) != 0}))
            return;
        std::string name = narrow(data.cFileName);
        if (!core::matchesMask(name, mask))
            return;
        names.push_back(std::move(name));
        if (names.size() == 101 && onMany)
            onMany();
    });
    return names;
}

std::vector<std::string> listFolders(const Path& folder) {
    std::vector<std::string> names;
    enumerate(folder, "*.*", [&](const WIN32_FIND_DATAW& data) {
        const DWORD a = data.dwFileAttributes;
        if (!(a & FILE_ATTRIBUTE_DIRECTORY) ||
            (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            return;
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..")
            return;
        names.push_back(narrow(name));
    });
    return names;
}

}  // namespace sys
