// SPDX-License-Identifier: MIT
#include "form.h"

#include <cctype>
#include <stdexcept>

#include "core/scaling.h"
#include "jobs.h"
#include "win.h"

namespace {

constexpr int kFirstControlId = 100;
// How long the first show waits for background reads still running.
constexpr unsigned kShowWaitMs = 20;

// The program's icon resource `name` at the size of a system metric (SM_CXICON, SM_CXSMICON) at
// the resolution `dpi`.
HICON iconOf(const std::wstring& name, int metric, unsigned dpi, UINT flags) {
    const int size = GetSystemMetricsForDpi(metric, dpi);
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON, size, size, flags));
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form || !form->Handle())
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return static_cast<LRESULT>(form->WindowMessage(
            message, static_cast<unsigned long long>(wParam), static_cast<long long>(lParam)));
    } catch (...) {
        Application->HandleException(std::current_exception());
        return 0;
    }
}

COLORREF colorOf(const std::string* stored, COLORREF fallback) {
    unsigned r = 0, g = 0, b = 0;
    if (!stored || std::sscanf(stored->c_str(), "%u,%u,%u", &r, &g, &b) != 3)
        return fallback;
    return RGB(r, g, b);
}

}  // namespace

TForm::TForm(TComponent* Owner) : TComponent(Owner) {}

TForm::~TForm() {
    // The controls' windows go before the form's own, and the window before its font, brush
    // and icons.
    while (!Components().empty()) {
        const std::unique_ptr<TComponent> last(Components().back());
    }
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void TForm::ReleaseGdiObject::operator()(void* object) const {
    DeleteObject(static_cast<HGDIOBJ>(object));
}

void TForm::ReleaseIcon::operator()(void* icon) const {
    DestroyIcon(static_cast<HICON>(icon));
}

void TForm::bindEvents() {
    auto bindOf = [&](TComponent& component) {
        for (const auto& [event, handler] : component.Properties()) {
            if (event.rfind("On", 0) != 0 || handler.empty())
                continue;
            const auto notify = notifyHandlers_.find(handler);
            const auto query = closeQueryHandlers_.find(handler);
            auto* control = dynamic_cast<TControl*>(&component);
            core::EventBinding binding;
            binding.handlerExists =
                notify != notifyHandlers_.end() || query != closeQueryHandlers_.end();
            if (&component == this) {
                binding.eventExists = event == "OnCloseQuery";
                binding.bind = [&] {
                    if (query == closeQueryHandlers_.end())
                        return false;
                    onCloseQuery_ = query->second;
                    return true;
                };
            } else {
                binding.eventExists = control && control->HasEvent(event);
                binding.bind = [&, &name = event] {
                    if (notify == notifyHandlers_.end())
                        return false;
                    control->SetEvent(name, notify->second);
                    return true;
                };
            }
            core::bindEvent(Name(), component.Name(), event, handler, binding);
        }
    };
    bindOf(*this);
    for (TComponent* c : Components()) bindOf(*c);
}

std::pair<int, int> TForm::applyScaling(unsigned dpi) {
    // Font: a negative height is the character height in pixels at 96 pixels per inch.
    const int fontHeight =
        -core::fontPixelsFor(-IntProperty("FontHeight", -11), static_cast<double>(dpi));
    const std::string* fontName = Property("FontName");
    std::unique_ptr<void, ReleaseGdiObject> font(CreateFontW(
        fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
        sys::widen(fontName ? *fontName : "MS Sans Serif").c_str()));
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, static_cast<HFONT>(font.get()));
    SIZE zero = {};
    GetTextExtentPoint32W(screen, L"0", 1, &zero);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);

    // The controls take the new font before the old one goes.
    std::swap(font_, font);
    for (TControl* c : tabOrder_)
        if (c->Handle())
            SendMessageW(c->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    // Scale the layout when the text height differs from the designed one.
    int clientWidth = IntProperty("ClientWidth", 600),
        clientHeight = IntProperty("ClientHeight", 500);
    const int designed = IntProperty("TextHeight", 13), measured = zero.cy;
    const bool scaled = measured > 0 && core::needsScaling(measured, designed);
    if (scaled) {
        clientWidth = core::scaleValue(clientWidth, measured, designed);
        clientHeight = core::scaleValue(clientHeight, measured, designed);
    }
    for (const Placement& p : designed_) {
        core::Rect r = {p.left, p.top, p.width, p.height};
        if (scaled)
            r = core::scaleRect(r, measured, designed);
        p.control->SetBounds(r.left, r.top, r.width, r.height);
    }
    for (TControl* c : tabOrder_)
        if (c->Handle())
            c->FontChanged();
    return {clientWidth, clientHeight};
}

std::wstring TForm::iconResource() const {
    // The definition names a picture of the program's (":/icons/flask.xpm"); on Windows it is
    // the icon resource of the same name, in capitals (FLASK).
    const std::string* icon = Property("Icon");
    if (!icon)
        return {};
    std::string name = icon->substr(icon->find_last_of("/\\:") + 1);
    name = name.substr(0, name.find('.'));
    for (char& ch : name)
        ch = ch == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return sys::widen(name);
}

void TForm::loadIcons(unsigned dpi) {
    const std::wstring resource = iconResource();
    if (resource.empty())
        return;
    std::unique_ptr<void, ReleaseIcon> big(iconOf(resource, SM_CXICON, dpi, LR_DEFAULTCOLOR)),
        small(iconOf(resource, SM_CXSMICON, dpi, LR_DEFAULTCOLOR));
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    // The window has the new icons: the old ones can go.
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
}

void TForm::Loaded() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::string* className = Property("ClassName");
    const std::wstring cls = sys::widen(className ? *className : "TForm");
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = formProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = cls.c_str();
    // The icons at the system's resolution come with the class (the system's own, shared
    // copies), so that the window has them from its creation; a window on a monitor of another
    // resolution gets its own.
    const std::wstring iconName = iconResource();
    const UINT systemDpi = GetDpiForSystem();
    if (!iconName.empty()) {
        wc.hIcon = iconOf(iconName, SM_CXICON, systemDpi, LR_SHARED);
        wc.hIconSm = iconOf(iconName, SM_CXSMICON, systemDpi, LR_SHARED);
    }
    RegisterClassExW(&wc);

    // bsSingle: a fixed frame; the border icons give the system menu and the minimise button.
    const std::string* icons = Property("BorderIcons");
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (icons && icons->find("biSystemMenu") != std::string::npos)
        style |= WS_SYSMENU;
    if (icons && icons->find("biMinimize") != std::string::npos)
        style |= WS_MINIMIZEBOX;
    if (icons && icons->find("biMaximize") != std::string::npos)
        style |= WS_MAXIMIZEBOX;
    const std::string* border = Property("BorderStyle");
    if (!border || *border != "bsSingle")
        style |= WS_THICKFRAME;
    style_ = style;

    // The font, the layout and the frame follow from the resolution of the monitor the window is
    // on. The window is made, hidden, at its size at the system's resolution, and made again at
    // its monitor's when that differs.
    brush_.reset(CreateSolidBrush(colorOf(Property("Color"), GetSysColor(COLOR_BTNFACE))));
    for (TControl* c : tabOrder_)
        designed_.push_back({c, c->Left(), c->Top(), c->Width(), c->Height()});
    auto outerSize = [&](unsigned dpi) {
        const auto [clientWidth, clientHeight] = applyScaling(dpi);
        RECT outer = {0, 0, clientWidth, clientHeight};
        AdjustWindowRectExForDpi(&outer, style, FALSE, 0, dpi);
        return SIZE{outer.right - outer.left, outer.bottom - outer.top};
    };
    const SIZE size = outerSize(systemDpi);
    const std::string* caption = Property("Caption");
    const HWND window = CreateWindowExW(
        0, cls.c_str(), sys::widen(caption ? *caption : "").c_str(), style,
        IntProperty("Left", CW_USEDEFAULT), IntProperty("Top", CW_USEDEFAULT), size.cx, size.cy,
        Application ? Application->Handle() : nullptr, nullptr, instance, this);
    if (!window)
        throw std::runtime_error(Name() + ": the window cannot be created");
    handle_ = window;
    if (const unsigned dpi = GetDpiForWindow(window); dpi != systemDpi) {
        const SIZE scaled = outerSize(dpi);
        SetWindowPos(window, nullptr, 0, 0, scaled.cx, scaled.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        loadIcons(dpi);
    }

    for (TControl* c : tabOrder_) c->Loaded();
    bindEvents();
    int id = kFirstControlId;
    for (TControl* c : tabOrder_) c->CreateWnd(id++);

    // Shown once, in the state the start-up asks of the main window: maximised for 3; for 7 it
    // stays hidden, and the application starts minimised without activating anything.
    const std::string* visible = Property("Visible");
    if (visible && *visible == "true") {
        const int start = Application && !Application->MainForm()
                              ? Application->StartupShowCommand()
                              : SW_SHOWNORMAL;
        if (start == SW_SHOWMINNOACTIVE)
            return;
        // What the controls' background reads have brought meanwhile (the drives' facts, sent
        // ahead at the start) is taken first, so that the window shows with it; a read that
        // is late holds the window back a little at most, and then fills it as it comes.
        sys::jobs::takeRecordsNow(kShowWaitMs);
        ShowWindow(window, start == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        SetForegroundWindow(window);
        RestoreFocus();
    }
}

void TForm::Rescale(unsigned dpi, const void* suggested) {
    const auto [clientWidth, clientHeight] = applyScaling(dpi);
    // The frame is the one the window has now (the system's, at the window's resolution).
    RECT outer = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&outer, style_, FALSE, 0, GetDpiForWindow(handle_));
    RECT place = {};
    if (suggested)
        place = *static_cast<const RECT*>(suggested);
    else
        GetWindowRect(handle_, &place);
    SetWindowPos(handle_, nullptr, place.left, place.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    loadIcons(dpi);
    InvalidateRect(handle_, nullptr, TRUE);
}

TControl* TForm::controlOf(sys::WindowHandle window) const {
    for (HWND w = window; w && w != handle_; w = GetParent(w))
        for (TControl* c : tabOrder_)
            if (c->Handle() == w)
                return c;
    return nullptr;
}

void TForm::moveFocus(TControl* from, bool forward) {
    if (tabOrder_.empty())
        return;
    std::size_t i = 0;
    while (i < tabOrder_.size() && tabOrder_[i] != from) ++i;
    const std::size_t n = tabOrder_.size();
    const std::size_t next = i == n ? 0 : forward ? (i + 1) % n : (i + n - 1) % n;
    SetFocus(tabOrder_[next]->Handle());
}

void TForm::RestoreFocus() {
    if (lastFocus_ && IsWindow(lastFocus_) && controlOf(lastFocus_))
        SetFocus(lastFocus_);
    else if (!tabOrder_.empty() && tabOrder_.front()->Handle())
        SetFocus(tabOrder_.front()->Handle());
}

bool TForm::DialogKey(unsigned message, unsigned long long wParam, sys::WindowHandle target) {
    if (message != WM_KEYDOWN)
        return false;
    TControl* control = controlOf(target);
    if (!control || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    if (wParam == VK_TAB) {
        moveFocus(control, GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    if (control->ArrowsMoveFocus()) {
        if (wParam == VK_RIGHT || wParam == VK_DOWN) {
            moveFocus(control, true);
            return true;
        }
        if (wParam == VK_LEFT || wParam == VK_UP) {
            moveFocus(control, false);
            return true;
        }
    }
    return false;
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (onCloseQuery_)
        onCloseQuery_(this, canClose);
    return canClose;
}

void TForm::Close() {
    PostMessageW(handle_, WM_CLOSE, 0, 0);
}

long long TForm::WindowMessage(unsigned message, unsigned long long wParam, long long lParam) {
    const auto w = static_cast<WPARAM>(wParam);
    const auto l = static_cast<LPARAM>(lParam);
    switch (message) {
        case WM_COMMAND:
            if (TControl* c = controlOf(reinterpret_cast<HWND>(l)))
                c->Notified(HIWORD(w));
            return 0;
        case WM_DRAWITEM: {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            const std::size_t i = draw->CtlID - kFirstControlId;
            if (i < tabOrder_.size())
                tabOrder_[i]->DrawItem(draw);
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            const std::size_t i = measure->CtlID - kFirstControlId;
            if (i < tabOrder_.size())
                tabOrder_[i]->MeasureItem(measure);
            return TRUE;
        }
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(handle_, &r);
            FillRect(reinterpret_cast<HDC>(w), &r, static_cast<HBRUSH>(brush_.get()));
            return 1;
        }
        case WM_DPICHANGED:
            // Moved to a monitor of another resolution: the same scaling again, at its
            // resolution, in the place the system suggests.
            Rescale(HIWORD(w), reinterpret_cast<const RECT*>(l));
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(w) == WA_INACTIVE) {
                if (const HWND focus = GetFocus(); focus && controlOf(focus))
                    lastFocus_ = focus;
            } else if (!HIWORD(w)) {
                RestoreFocus();
            }
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_SYSCOMMAND:
            if ((w & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm() == this) {
                if (const HWND focus = GetFocus(); focus && controlOf(focus))
                    lastFocus_ = focus;
                Application->Minimize();
                return 0;
            }
            break;
        case WM_CLOSE:
            if (CloseQuery()) {
                if (Application && Application->MainForm() == this)
                    Application->Terminate();
                else
                    ShowWindow(handle_, SW_HIDE);
            }
            return 0;
        case WM_QUERYENDSESSION:
            return CloseQuery() ? TRUE : FALSE;
        case WM_ENDSESSION:
            if (w && Application)
                Application->EndSession();
            return 0;
        default:
            break;
    }
    return static_cast<long long>(DefWindowProcW(handle_, message, w, l));
}
