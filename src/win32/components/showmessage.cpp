// SPDX-License-Identifier: MIT
#include "showmessage.h"

#include <algorithm>

#include "application.h"
#include "form.h"
#include "win.h"

namespace {

constexpr wchar_t kClass[] = L"TMessageForm";

// Shared between the window procedure, which sets `done`, and the loop in ShowMessage, which tests
// it before waiting for the next message.
struct Dialog {
    bool done = false;
};

// WM_NCCREATE brings the address of ShowMessage's Dialog, which is stored with the window and read
// back for later messages. A message that arrives earlier finds null, hence the tests. WM_NCCREATE
// itself still goes on to DefWindowProcW, whose result lets the creation proceed.
LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(
                              reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_COMMAND:
            // No button has the id IDCANCEL: IsDialogMessageW sends it for Esc.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                if (dialog)
                    dialog->done = true;
                return 0;
            }
            break;
        // Closing just ends the loop. DefWindowProcW would destroy the window at once, before
        // ShowMessage has enabled the main form again.
        case WM_CLOSE:
            if (dialog)
                dialog->done = true;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Measures the text first, because the window, the label and the button's place all follow from
// its size, then runs a message loop of its own and returns when the dialog is closed. If the
// window cannot be created, it returns with nothing shown.
void ShowMessage(const std::string& text) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW cls = {};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = dialogProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    cls.lpszClassName = kClass;
    // From the second message on the class exists already and this call fails; the first
    // registration serves, so the result is not tested.
    RegisterClassExW(&cls);

    TForm* main = Application ? Application->MainForm() : nullptr;
    const HWND mainWindow = main ? main->Handle() : nullptr;
    const HFONT font = main && main->Font() ? static_cast<HFONT>(main->Font())
                                            : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    // The monitor that shows the main form; the text wraps at half its width.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(mainWindow, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcMonitor;
    const std::wstring wide = sys::widen(text);
    RECT textRect = {0, 0, (area.right - area.left) / 2, 0};
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    // DT_CALCRECT draws nothing and sets the rectangle to the wrapped text's size. The font
    // selected must be the one the label gets, or the text would not fit it.
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &textRect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);

    // An average character width of 6 gives 8 * 6 / 4 + 4 = 16. A text of 200 by 13 then needs a
    // client area of 232 by 86: the button starts at 13 + 32 = 45, ends at 70 and leaves one
    // margin below.
    const int margin = 8 * metrics.tmAveCharWidth / 4 + 4;
    const int buttonWidth = 75, buttonHeight = 25;
    const int clientWidth = std::max<int>(textRect.right, buttonWidth) + 2 * margin;
    const int clientHeight = textRect.bottom + buttonHeight + 3 * margin;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT outer = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // The monitor's origin counts: on one spanning 1920 to 3840, a window 240 wide goes to 1920 +
    // 840 = 2760.
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;

    const std::wstring caption = sys::widen(Application ? Application->Title() : std::string());
    const HWND owner = Application ? Application->Handle() : nullptr;
    Dialog dialog;
    const HWND window = CreateWindowExW(exStyle, kClass, caption.c_str(), style, x, y, width,
                                        height, owner, nullptr, instance, &dialog);
    if (!window)
        return;
    const HWND label = CreateWindowExW(
        0, L"STATIC", wide.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin, margin,
        textRect.right, textRect.bottom, window, nullptr, instance, nullptr);
    const HWND ok = CreateWindowExW(
        0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        (clientWidth - buttonWidth) / 2, textRect.bottom + 2 * margin, buttonWidth, buttonHeight,
        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // Modal: the application's windows take no input until the dialog is closed.
    const HWND focus = GetFocus();
    // A main form that is already disabled, as when another message is open, must stay so after
    // this one closes.
    const bool mainEnabled = mainWindow && IsWindowEnabled(mainWindow);
    if (mainEnabled)
        EnableWindow(mainWindow, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(ok);
    MSG msg;
    bool quit = false;
    while (!dialog.done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop, but just
            // the first is passed on below.
            quit = got == 0;
            break;
        }
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Enabled before the dialog goes: with its main window still disabled, the system could
    // activate another program's window instead.
    if (mainEnabled)
        EnableWindow(mainWindow, TRUE);
    DestroyWindow(window);
    if (mainWindow)
        SetActiveWindow(mainWindow);
    // The control may have been destroyed while the loop ran.
    if (focus && IsWindow(focus))
        SetFocus(focus);
    // This loop consumed the WM_QUIT, so it is posted again with its exit code for the loop
    // outside.
    if (quit)
        PostQuitMessage(static_cast<int>(msg.wParam));
}
