// SPDX-License-Identifier: MIT
// Speed figures of the Windows program, measured under the same system in the same run:
//   bench_windows startup <launch.exe> <minimal.exe> <folder> <files> [runs [other launch.exe...]]
//       from starting a program in a folder of <files> files to its settled paint (the main
//       window visible, its lists filled, nothing left to paint), launch.exe beside a minimal
//       Win32 window in alternating rounds, medians and their ratio. The paint counts as
//       settled once what the window shows (list counts, the drives' texts) has not changed for
//       half a second; the first such paint and the time to a visible window are printed too.
//       Other programs given run in the same rounds, each set against the minimal window too:
//       other builds of launch.exe, or the minimal window with launch.exe's manifest (its themed
//       common controls)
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

// The program's main window: the largest visible top-level window of the process that has
// children (an application's own window, shown without a size, is not it).
// Ends a started process and closes its handles.
void endProcess(const PROCESS_INFORMATION& pi) {
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

struct Search {
    DWORD pid;
    HWND window;
    long area;
};

BOOL CALLBACK mainWindowOf(HWND w, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    RECT r;
    if (pid == s->pid && IsWindowVisible(w) && GetWindowRect(w, &r) && r.right > r.left &&
        GetWindow(w, GW_CHILD)) {
        const long area = (r.right - r.left) * (r.bottom - r.top);
        if (area > s->area) {
            s->window = w;
            s->area = area;
        }
    }
    return TRUE;
}

BOOL CALLBACK childOf(HWND w, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
    return TRUE;
}

// The answer of a window of the program to a message, or -1 when it gives none in time.
LRESULT ask(HWND w, UINT message) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(w, message, 0, 0, SMTO_NORMAL, 5000, &answer))
        return -1;
    return static_cast<LRESULT>(answer);
}

// What the window shows that can change as the program starts: the number of entries of each
// list box and the texts of each combo box's entries (the drives, whose facts may come late).
struct Shown {
    std::wstring texts;
    std::vector<LRESULT> counts;
    bool operator==(const Shown& other) const {
        return texts == other.texts && counts == other.counts;
    }
};

Shown shownBy(const std::vector<HWND>& children) {
    Shown shown;
    for (const HWND c : children) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        const std::wstring name = cls;
        if (name == L"ListBox") {
            shown.counts.push_back(ask(c, LB_GETCOUNT));
        } else if (name == L"ComboBox") {
            const LRESULT n = ask(c, CB_GETCOUNT);
            shown.counts.push_back(n);
            for (LRESULT i = 0; i < n; ++i) {
                wchar_t text[256] = {};
                DWORD_PTR length = 0;
                if (SendMessageTimeoutW(c, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0, SMTO_NORMAL,
                                        5000, &length) &&
                    length < 256)
                    SendMessageTimeoutW(c, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                        reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &length);
                shown.texts += text;
                shown.texts += L'\n';
            }
        }
    }
    return shown;
}

// The window's lists are filled: one list box holds the `files` entries of the start folder and
// every other list box and combo box holds at least one entry (the folder list, the drives).
bool filled(const Shown& shown, LRESULT files) {
    bool fileList = false;
    for (const LRESULT n : shown.counts) {
        if (n == files && !fileList)
            fileList = true;
        else if (n < 1)
            return false;
    }
    return fileList;
}

// Nothing is left to paint: after a round trip through the program's message queue no window
// of the form has a region waiting to be painted.
bool painted(HWND form, const std::vector<HWND>& children) {
    if (ask(form, WM_NULL) < 0)
        return false;
    if (GetUpdateRect(form, nullptr, FALSE))
        return false;
    for (const HWND c : children)
        if (IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE))
            return false;
    return true;
}

struct Start {
    double visible = -1;  // a visible main window
    double first = -1;    // that window visible, its lists filled, nothing left to paint
    double settled = -1;  // the same after the last change of what the lists show
};

// How long what the window shows must stay the same for its last paint to count as settled.
constexpr double kQuiet = 0.5;

// From CreateProcess in `folder` (holding `files` files) to the settled paint of the new
// process's main window; the process is ended.
Start startOnce(const std::wstring& exe, const std::wstring& folder, LRESULT files) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring line = L"\"" + exe + L"\"";
    Start result;
    const double start = now();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
        return result;
    Shown last;
    double changed = 0;
    while (now() - start < 20 && (result.settled < 0 || now() - changed < kQuiet)) {
        Search s = {pi.dwProcessId, nullptr, 0};
        EnumWindows(mainWindowOf, reinterpret_cast<LPARAM>(&s));
        if (s.window) {
            if (result.visible < 0)
                result.visible = now() - start;
            std::vector<HWND> children;
            EnumChildWindows(s.window, childOf, reinterpret_cast<LPARAM>(&children));
            const Shown shown = shownBy(children);
            if (!(shown == last)) {
                last = shown;
                changed = now();
                result.settled = -1;
            }
            if (result.settled < 0 && filled(shown, files) && painted(s.window, children)) {
                result.settled = now() - start;
                if (result.first < 0)
                    result.first = result.settled;
            }
        }
        Sleep(1);
    }
    endProcess(pi);
    return result;
}

// `others` are further programs (an earlier launch.exe, the minimal window with launch.exe's
// manifest), run in the same rounds and each set against the minimal window as well.
int startup(const std::wstring& launch, const std::wstring& minimal, const std::wstring& folder,
            LRESULT files, int runs, const std::vector<std::wstring>& others) {
    std::vector<std::wstring> programs = {launch};
    programs.insert(programs.end(), others.begin(), others.end());
    programs.push_back(minimal);
    std::vector<std::vector<Start>> starts(programs.size());
    for (const std::wstring& p : programs)
        startOnce(p, folder, files);  // warm the file cache and the system's own start-up
    for (int i = 0; i < runs; ++i)
        for (std::size_t p = 0; p < programs.size(); ++p)
            starts[p].push_back(startOnce(programs[p], folder, files));
    auto medianOf = [&](std::size_t p, double Start::*field) {
        std::vector<double> v;
        for (const Start& s : starts[p]) v.push_back(s.*field);
        return median(v);
    };
    std::printf("start-up in a folder of %ld files, median of %d alternating runs:\n",
                static_cast<long>(files), runs);
    const std::size_t m = programs.size() - 1;
    auto figure = [&](const char* what, double Start::*field) {
        std::printf("  %s\n", what);
        const double mm = medianOf(m, field);
        for (std::size_t p = 0; p < m; ++p) {
            const double mp = medianOf(p, field);
            const std::string path = sys::narrow(programs[p]);
            const std::string name =
                p == 0 ? "launch.exe" : path.substr(path.find_last_of("\\/") + 1);
            std::printf("    %-60s %7.1f ms, ratio %5.2f\n", name.c_str(), mp * 1000, mp / mm);
        }
        std::printf("    %-60s %7.1f ms\n", "minimal window", mm * 1000);
    };
    figure("to the settled paint, after the last change (goal: ratio 1.10 at most)",
           &Start::settled);
    figure("to the first settled paint (lists filled, nothing left to paint)", &Start::first);
    figure("to a visible window only (the older figure)", &Start::visible);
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
    endProcess(pi);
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
    if (argc >= 6 && std::wstring(argv[1]) == L"startup")
        return startup(argv[2], argv[3], argv[4], _wtoi(argv[5]), argc > 6 ? _wtoi(argv[6]) : 10,
                       std::vector<std::wstring>(argv + std::min(argc, 7), argv + argc));
    if (argc >= 5 && std::wstring(argv[1]) == L"opening")
        return opening(argv[2], argv[3], _wtoi(argv[4]), argc > 5 ? _wtoi(argv[5]) : 5);
    if (argc >= 3 && std::wstring(argv[1]) == L"listing")
        return listing(argv[2], argc > 3 ? _wtoi(argv[3]) : 3);
    std::fputs(
        "usage: bench_windows startup <launch.exe> <minimal.exe> <folder> <files> [runs [other "
        "launch.exe...]] | "
        "listing <folder> [runs] | opening <launch.exe> <folder> <files> [runs]\n",
        stderr);
    return 2;
}
