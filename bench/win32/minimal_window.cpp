// SPDX-License-Identifier: MIT
// The smallest Win32 program with a window: the yardstick for launch.exe's start-up.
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
    ShowWindow(window, nShowCmd);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
