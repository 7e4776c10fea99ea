// SPDX-License-Identifier: MIT
// Speed figures of the Windows program, measured under the same system in the same run:
//   bench_windows startup <launch.exe> <minimal.exe> [runs]
//       time from starting a program to its window being visible, launch.exe beside a minimal
//       Win32 window (median of the runs)
//   bench_windows listing <folder> [runs]
//       listing a folder as the file list does (read, sort, fill a list box), beside
//       "cmd /c dir /b" of the same folder
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "collation.h"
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
    double read = 0, sort = 0, fill = 0;
};

// Reads, sorts and fills a list box as the file list does; returns the number of entries.
std::size_t fillOnce(const std::string& folder, HWND list, Parts& parts) {
    double t = now();
    std::vector<std::string> names = sys::listFiles(folder, "*.*");
    parts.read = now() - t;
    t = now();
    sys::sortNames(names);
    parts.sort = now() - t;
    t = now();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_INITSTORAGE, names.size(), 0);
    for (const std::string& name : names)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sys::widen(name).c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    parts.fill = now() - t;
    return names.size();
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
    const HWND list = CreateWindowExW(0, L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT, 0, 0, 300, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const std::string utf8 = sys::narrow(folder);
    std::vector<double> a, b, read, sort, fill;
    Parts parts;
    std::size_t n = fillOnce(utf8, list, parts);
    for (int i = 0; i < runs; ++i) {
        double t = now();
        n = fillOnce(utf8, list, parts);
        a.push_back(now() - t);
        read.push_back(parts.read);
        sort.push_back(parts.sort);
        fill.push_back(parts.fill);
        b.push_back(dirOnce(folder));
    }
    const double ma = median(a), mb = median(b);
    std::printf("listing %zu files, median of %d runs:\n", n, runs);
    std::printf(
        "  file list (read, sort, fill)  %7.1f ms\n  cmd /c dir /b                 %7.1f ms\n"
        "  ratio                         %7.2f\n",
        ma * 1000, mb * 1000, ma / mb);
    DestroyWindow(list);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && std::wstring(argv[1]) == L"startup")
        return startup(argv[2], argv[3], argc > 4 ? _wtoi(argv[4]) : 10);
    if (argc >= 3 && std::wstring(argv[1]) == L"listing")
        return listing(argv[2], argc > 3 ? _wtoi(argv[3]) : 3);
    std::fputs(
        "usage: bench_windows startup <launch.exe> <minimal.exe> [runs] | listing <folder> "
        "[runs]\n",
        stderr);
    return 2;
}
