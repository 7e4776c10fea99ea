// SPDX-License-Identifier: MIT
// The smallest Win32 program with a window and the same four controls as launch.exe (a drive
// selector, two lists and a button), its file list holding the names of the folder it starts in
// (read on the window's thread, in the order the system gives them): the yardstick for launch.exe's
// start-up.
#include <windows.h>

namespace {

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int nShowCmd) {
    WNDCLASSW cls = {};
    cls.lpfnWndProc = proc;
    cls.hInstance = hInstance;
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = L"Minimal";
    RegisterClassW(&cls);
    const HWND window = CreateWindowExW(0, L"Minimal", L"Minimal", WS_OVERLAPPEDWINDOW, 192, 114,
                                        606, 525, nullptr, nullptr, hInstance, nullptr);
    const wchar_t* kinds[] = {L"COMBOBOX", L"LISTBOX", L"LISTBOX", L"BUTTON"};
    const RECT places[] = {
        {8, 8, 200, 200}, {8, 40, 200, 400}, {216, 8, 582, 400}, {216, 420, 300, 446}};
    for (int i = 0; i < 4; ++i) {
        const HWND c = CreateWindowExW(
            0, kinds[i], i == 3 ? L"Run" : L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER,
            places[i].left, places[i].top, places[i].right - places[i].left,
            places[i].bottom - places[i].top, window, nullptr, hInstance, nullptr);
        if (i == 0)
            SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"c: [system]"));
        if (i == 1)
            SendMessageW(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"C:\\"));
        if (i == 2) {
            WIN32_FIND_DATAW data;
            const HANDLE find = FindFirstFileW(L"*", &data);
            if (find != INVALID_HANDLE_VALUE) {
                do
                    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                        SendMessageW(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data.cFileName));
                while (FindNextFileW(find, &data));
                FindClose(find);
            }
        }
    }
    ShowWindow(window, nShowCmd);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
