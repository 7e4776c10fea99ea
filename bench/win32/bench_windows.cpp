// SPDX-License-Identifier: MIT
// Speed figures of the Windows program, measured under the same system in the same run:
//   bench_windows startup <launch.exe> <minimal.exe> [runs]
//       time from starting a program to its window being visible, launch.exe beside a minimal
//       Win32 window (median of the runs)
//   bench_windows listing <folder> [runs]
//       listing a folder as the file list does (read and sort in a worker, fill a list box),
//       beside "cmd /c dir /b" of the same folder
//   bench_windows opening <launch.exe> <folder> <files> [runs]
//       from outside: the time from starting launch.exe in a folder to its file list holding all
//       the folder's files, beside the floor (one read with FindFirstFileExW, a sort key per
//       name, a list box filled) in alternating rounds; the ratio is printed
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "folders.h"
#include "text.h"

namespace {

double now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Search {
    DWORD pid;
    bool found;
};

BOOL CALLBACK visibleWindowOf(HWND w, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    RECT r;
    if (pid == s->pid && IsWindowVisible(w) && GetWindowRect(w, &r) && r.right > r.left) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

// Seconds from CreateProcess to a visible window of the new process; the process is ended.
double startOnce(const std::wstring& exe) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring line = L"\"" + exe + L"\"";
    const double start = now();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return -1;
    Search s = {pi.dwProcessId, false};
    while (!s.found) {
        EnumWindows(visibleWindowOf, reinterpret_cast<LPARAM>(&s));
        if (!s.found)
            Sleep(1);
    }
    const double elapsed = now() - start;
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return elapsed;
}

int startup(const std::wstring& launch, const std::wstring& minimal, int runs) {
    std::vector<double> a, b;
    startOnce(launch);  // warm the file cache and the system's own start-up
    startOnce(minimal);
    for (int i = 0; i < runs; ++i) {
        a.push_back(startOnce(launch));
        b.push_back(startOnce(minimal));
    }
    const double ma = median(a), mb = median(b);
    std::printf("start-up to a visible window, median of %d runs:\n", runs);
    std::printf(
        "  launch.exe       %7.1f ms\n  minimal window   %7.1f ms\n  ratio            %7.2f\n",
        ma * 1000, mb * 1000, ma / mb);
    return 0;
}

struct Parts {
    double read = 0, fill = 0;
};

// Reads (in a worker, sorted as the names come) and fills a list box as the file list does: an
// owner-data list that is given the number of rows; returns the number of entries.
std::size_t fillOnce(const std::string& folder, HWND list, Parts& parts) {
    double t = now();
    const sys::FolderContents read = sys::readAndEnter(folder, "*.*");
    parts.read = now() - t;
    t = now();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_SETCOUNT, read.files.size(), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    parts.fill = now() - t;
    return read.files.size();
}

double dirOnce(const std::wstring& folder) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    const HANDLE nul =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    si.hStdOutput = nul;
    si.hStdError = nul;
    si.hStdInput = nullptr;
    PROCESS_INFORMATION pi = {};
    std::wstring line = L"cmd /c dir /b \"" + folder + L"\"";
    const double start = now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    const double elapsed = now() - start;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(nul);
    return elapsed;
}

int listing(const std::wstring& folder, int runs) {
    const HWND list =
        CreateWindowExW(0, L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_NODATA,
                        0, 0, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const std::string utf8 = sys::narrow(folder);
    std::vector<double> a, b, read, fill;
    Parts parts;
    std::size_t n = fillOnce(utf8, list, parts);
    for (int i = 0; i < runs; ++i) {
        double t = now();
        n = fillOnce(utf8, list, parts);
        a.push_back(now() - t);
        read.push_back(parts.read);
        fill.push_back(parts.fill);
        b.push_back(dirOnce(folder));
    }
    const double ma = median(a), mb = median(b);
    std::printf("listing %zu files, median of %d runs:\n", n, runs);
    std::printf(
        "  file list (read, sort, fill)  %7.1f ms\n"
        "    read and sort in a worker   %7.1f ms\n    fill                        %7.1f ms\n"
        "  cmd /c dir /b                 %7.1f ms\n  ratio                         %7.2f\n",
        ma * 1000, median(read) * 1000, median(fill) * 1000, mb * 1000, ma / mb);
    DestroyWindow(list);
    return 0;
}

BOOL CALLBACK fileListOf(HWND w, LPARAM data) {
    auto* found = reinterpret_cast<std::vector<HWND>*>(data);
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"ListBox")
        found->push_back(w);
    return TRUE;
}

BOOL CALLBACK formOf(HWND w, LPARAM data) {
    auto* s = reinterpret_cast<std::pair<DWORD, HWND>*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (pid == s->first && IsWindowVisible(w) && std::wstring(cls) == L"TForm1") {
        s->second = w;
        return FALSE;
    }
    return TRUE;
}

// Seconds from CreateProcess in `folder` to the program's file list holding `files` entries.
double openOnce(const std::wstring& exe, const std::wstring& folder, LRESULT files) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring line = L"\"" + exe + L"\"";
    const double start = now();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
        return -1;
    double elapsed = -1;
    while (elapsed < 0) {
        std::pair<DWORD, HWND> s = {pi.dwProcessId, nullptr};
        EnumWindows(formOf, reinterpret_cast<LPARAM>(&s));
        if (s.second) {
            std::vector<HWND> lists;
            EnumChildWindows(s.second, fileListOf, reinterpret_cast<LPARAM>(&lists));
            for (const HWND l : lists) {
                DWORD_PTR n = 0;
                if (SendMessageTimeoutW(l, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n) &&
                    static_cast<LRESULT>(n) == files)
                    elapsed = now() - start;
            }
        }
        if (elapsed < 0)
            Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return elapsed;
}

// The floor: one read, a key per name, a list box filled, in this process.
double floorOnce(const std::wstring& folder, HWND list) {
    const double start = now();
    std::vector<std::pair<std::string, std::wstring>> keyed;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE,
                                        data.cFileName, -1, nullptr, 0, nullptr, nullptr, 0);
            std::string key(static_cast<std::size_t>(n), '\0');
            LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, data.cFileName,
                          -1, reinterpret_cast<LPWSTR>(key.data()), n, nullptr, nullptr, 0);
            keyed.emplace_back(std::move(key), data.cFileName);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    std::sort(keyed.begin(), keyed.end());
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_INITSTORAGE, keyed.size(), 0);
    for (const auto& k : keyed)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k.second.c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    return now() - start;
}

int opening(const std::wstring& launch, const std::wstring& folder, LRESULT files, int runs) {
    const HWND list = CreateWindowExW(0, L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT, 0, 0, 300, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::vector<double> a, b;
    openOnce(launch, folder, files);
    floorOnce(folder, list);
    for (int i = 0; i < runs; ++i) {
        a.push_back(openOnce(launch, folder, files));
        b.push_back(floorOnce(folder, list));
    }
    const double ma = median(a), mb = median(b);
    std::printf("%ld files, from the start to the filled list, median of %d alternating runs:\n",
                static_cast<long>(files), runs);
    std::printf(
        "  launch.exe                        %7.1f ms\n"
        "  floor (read, key sort, fill)      %7.1f ms\n  ratio                             %7.2f\n",
        ma * 1000, mb * 1000, ma / mb);
    DestroyWindow(list);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && std::wstring(argv[1]) == L"startup")
        return startup(argv[2], argv[3], argc > 4 ? _wtoi(argv[4]) : 10);
    if (argc >= 5 && std::wstring(argv[1]) == L"opening")
        return opening(argv[2], argv[3], _wtoi(argv[4]), argc > 5 ? _wtoi(argv[5]) : 5);
    if (argc >= 3 && std::wstring(argv[1]) == L"listing")
        return listing(argv[2], argc > 3 ? _wtoi(argv[3]) : 3);
    std::fputs(
        "usage: bench_windows startup <launch.exe> <minimal.exe> [runs] | listing <folder> "
        "[runs]\n",
        stderr);
    return 2;
}
