// SPDX-License-Identifier: MIT
#include "application.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <thread>

#include "core/title.h"
#include "form.h"
#include "systemfs.h"
#include "textrules.h"
#include "win.h"

TApplication* Application = nullptr;

// --- components ------------------------------------------------------------------------------

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_)
        owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    // The owned components go first, the last created first.
    while (!owned_.empty()) {
        const std::unique_ptr<TComponent> last(owned_.back());
    }
    if (owner_) {
        auto& siblings = owner_->owned_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : owned_)
        if (c->Name() == name)
            return c;
    return nullptr;
}

const std::string* TComponent::Property(const std::string& name) const {
    const auto it = settings_.find(name);
    return it == settings_.end() ? nullptr : &it->second;
}

int TComponent::IntProperty(const std::string& name, int fallback) const {
    const std::string* v = Property(name);
    if (!v)
        return fallback;
    try {
        return std::stoi(*v);
    } catch (const std::exception&) {
        return fallback;
    }
}

// --- the application's own window ------------------------------------------------------------

namespace {

constexpr wchar_t kOwnWindowClass[] = L"TApplication";

LRESULT CALLBACK ownWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Application && Application->Handle() == window) {
        try {
            return static_cast<LRESULT>(Application->OwnWindowMessage(
                message, static_cast<unsigned long long>(wParam), static_cast<long long>(lParam)));
        } catch (...) {
            Application->HandleException(std::current_exception());
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string executablePath() {
    wchar_t buffer[256] = {};
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 256);
    return sys::narrow(std::wstring_view(buffer, std::min<DWORD>(n, 255)));
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
    sys::startEarly();  // its start and first reads overlap the windows' making
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        showCommand_ = startup.wShowWindow;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW cls = {};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = ownWindowProc;
    cls.hInstance = instance;
    cls.hIcon = LoadIconW(instance, L"MAINICON");  // the taskbar button's, from the class alone
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.lpszClassName = kOwnWindowClass;
    RegisterClassExW(&cls);
    // The common controls' library (version 6, as the manifest asks), which the form's controls
    // need, is loaded on a thread of its own while the windows are made; it stays loaded. Its
    // start would load the display driver first: it is begun once the class above has loaded
    // that, so that neither waits for the other. The same thread then loads what the first show
    // loads under Wine, on the window's thread otherwise: the COM library (the input method's,
    // once the form has the focus) and the blending one (the themed scroll bars' first paint).
    std::thread([] {
        LoadLibraryW(L"comctl32.dll");
        for (const wchar_t* name : {L"ole32.dll", L"msimg32.dll"})
            LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }).detach();

    // Visible but without size: it carries the taskbar button and never shows itself. It is shown
    // without being activated; for a minimised start (7) only once it is minimised.
    const std::wstring title = sys::widen(
        core::applicationTitle(executablePath(), core::PathStyle::Windows, sys::textRules()));
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, kOwnWindowClass, title.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              x, y, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!handle_)
        throw std::runtime_error("the application window cannot be created");
    if (showCommand_ != SW_SHOWMINNOACTIVE)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // The taskbar button's menu: Restore, Minimise and Close.
    const HMENU menu = GetSystemMenu(handle_, FALSE);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
}

TApplication::~TApplication() {
    // Forms go while the own window, their owner, still exists.
    while (!Components().empty()) {
        const std::unique_ptr<TComponent> last(Components().back());
    }
    if (handle_)
        DestroyWindow(handle_);
    Application = nullptr;
}

std::string TApplication::Title() const {
    wchar_t text[256] = {};
    const int n = GetWindowTextW(handle_, text, 256);
    return sys::narrow(std::wstring_view(text, static_cast<std::size_t>(std::max(n, 0))));
}

void TApplication::Run() {
    if (!mainForm_)
        return;
    // The form showed itself in the start-up state already (maximised for 3, not at all for 7).
    const HWND main = mainForm_->Handle();
    if (showCommand_ == SW_SHOWMAXIMIZED && !IsZoomed(main))
        ShowWindow(main, SW_SHOWMAXIMIZED);
    else if (showCommand_ == SW_SHOWMINNOACTIVE)
        minimized_ = true;
    if (minimized_) {
        minimized_ = false;
        Minimize(showCommand_ != SW_SHOWMINNOACTIVE);
    } else if (!IsWindowVisible(main)) {
        ShowWindow(main, IsZoomed(main) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    while (!terminated_) {
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            terminated_ = true;
            break;
        }
        if (got < 0)
            break;
        guarded([&] {
            TForm* form = mainForm_;
            if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && form &&
                form->DialogKey(msg.message, static_cast<unsigned long long>(msg.wParam), msg.hwnd))
                return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        });
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::Minimize(bool activateNext) {
    if (minimized_ || !mainForm_)
        return;
    minimized_ = true;
    if (IsWindowVisible(mainForm_->Handle()))
        ShowWindow(mainForm_->Handle(), SW_HIDE);
    // Started minimised (7), nothing is activated: the window that was in front stays there.
    ShowWindow(handle_, activateNext ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

void TApplication::Restore() {
    if (!minimized_ || !mainForm_)
        return;
    minimized_ = false;
    ShowWindow(handle_, SW_RESTORE);
    ShowWindow(mainForm_->Handle(), SW_SHOW);
    SetForegroundWindow(mainForm_->Handle());
    mainForm_->RestoreFocus();
}

long long TApplication::OwnWindowMessage(unsigned message, unsigned long long wParam,
                                         long long lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    Minimize();
                    return 0;
                case SC_RESTORE:
                    Restore();
                    return 0;
                case SC_CLOSE:
                    if (mainForm_)
                        mainForm_->Close();
                    return 0;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            if (mainForm_)
                mainForm_->Close();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam)
                EndSession();
            return 0;
        case WM_SETFOCUS:
            if (mainForm_ && IsWindowVisible(mainForm_->Handle()))
                mainForm_->RestoreFocus();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_, message, static_cast<WPARAM>(wParam),
                          static_cast<LPARAM>(lParam));
}

void reportEscaped(std::exception_ptr error) {
    if (Application)
        Application->HandleException(std::move(error));
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
}

void TApplication::ShowException(const std::string& message) {
    // Whoever holds the mouse lets go first.
    if (const HWND capture = GetCapture())
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
    const HWND active = GetActiveWindow();
    const HWND focus = GetFocus();

    // Show the box on the monitor the user works on: move the own window there meanwhile.
    RECT before = {};
    GetWindowRect(handle_, &before);
    bool moved = false;
    if (active && MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST) !=
                      MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST), &info);
        SetWindowPos(handle_, nullptr, (info.rcWork.left + info.rcWork.right) / 2,
                     (info.rcWork.top + info.rcWork.bottom) / 2, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        moved = true;
    }
    // The application's other windows take no input while the box is up.
    std::vector<HWND> disabled;
    for (TComponent* c : Components())
        if (auto* form = dynamic_cast<TForm*>(c);
            form && form->Handle() && IsWindowEnabled(form->Handle())) {
            EnableWindow(form->Handle(), FALSE);
            disabled.push_back(form->Handle());
        }
    MessageBoxW(handle_, sys::widen(core::errorBoxText(message)).c_str(),
                sys::widen(Title()).c_str(), MB_OK | MB_ICONERROR);
    for (const HWND w : disabled) EnableWindow(w, TRUE);
    if (moved)
        SetWindowPos(handle_, nullptr, before.left, before.top, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    if (active && IsWindow(active))
        SetActiveWindow(active);
    if (focus && IsWindow(focus))
        SetFocus(focus);
}
