// SPDX-License-Identifier: MIT
// Stands in for the application associated with a test file type: appends its command line
// and working folder, one line each, to the file named by LAUNCH_RECORD, then ends.
#include <windows.h>

#include <string>

int wmain(int /*argc*/, wchar_t** /*argv*/) {
    wchar_t record[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"LAUNCH_RECORD", record, MAX_PATH))
        return 1;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring text =
        std::wstring(L"cmdline ") + GetCommandLineW() + L"\ncwd " + folder + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    const HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
