// SPDX-License-Identifier: MIT
#include "control.h"

#include <stdexcept>

#include "form.h"
#include "win.h"

namespace {

// Finds the object through the window's user data and offers it the message first; what Message
// declines goes to the system control. No C++ exception may unwind into the system code that
// called this procedure, so each is reported here and the message answers 0.
LRESULT CALLBACK controlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        long long result = 0;
        if (control->Message(message, static_cast<unsigned long long>(wParam),
                             static_cast<long long>(lParam), result))
            return static_cast<LRESULT>(result);
        return static_cast<LRESULT>(control->Inherited(
            message, static_cast<unsigned long long>(wParam), static_cast<long long>(lParam)));
    } catch (...) {
        Application->HandleException(std::current_exception());
        return 0;
    }
}

}  // namespace

TControl::TControl(TComponent* Owner) : TComponent(Owner) {}

TControl::~TControl() {
    // The window is detached before it is destroyed: DestroyWindow sends its last messages at
    // once, and they must not reach an object whose derived part is already gone.
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        DestroyWindow(handle_);
    }
}

// Null when the owner is not a form. FontCellHeight and CreateControl use the result unchecked, so
// a control that calls them needs a form as its owner.
TForm* TControl::Form() const {
    return dynamic_cast<TForm*>(Owner());
}

int TControl::FontCellHeight() const {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, static_cast<HFONT>(Form()->Font()));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // The previous font goes back in before the release, so that the form's font is not left
    // selected in a screen DC.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return static_cast<int>(metrics.tmHeight);
}

void TControl::DrawGlyphRow(const void* data, const std::string* text, int glyphX, int glyphHeight,
                            int textLeft,
                            const std::function<void(void* dc, int x, int y)>& glyph) {
    const auto* draw = static_cast<const DRAWITEMSTRUCT*>(data);
    const HDC dc = draw->hDC;
    const bool selected = draw->itemState & ODS_SELECTED;
    FillRect(dc, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // A null text marks a row without an entry: only its background is painted.
    if (!text)
        return;
    const int rowHeight = draw->rcItem.bottom - draw->rcItem.top;
    // For a row from 40 to 60 and a glyph 12 high, y is 40 + (20 - 12) / 2 = 44.
    glyph(dc, glyphX, draw->rcItem.top + (rowHeight - glyphHeight) / 2);
    RECT textRect = draw->rcItem;
    textRect.left = textLeft;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring wide = sys::widen(*text);
    // DT_NOPREFIX draws an "&" in the text as it is instead of underlining the next letter.
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (draw->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &draw->rcItem);
}

std::optional<char32_t> TControl::TypedCharacter(unsigned long long codeUnit) {
    const auto unit = static_cast<char32_t>(codeUnit & 0xFFFF);
    const char16_t high = pendingHigh_;
    // Cleared on every call, so a high half pairs only with the code unit that directly follows
    // it.
    pendingHigh_ = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHigh_ = static_cast<char16_t>(unit);
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!high)
            return std::nullopt;
        // Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
    }
    return unit;
}

// Before the window exists the bounds are only stored; CreateControl reads them when it makes the
// window.
void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (handle_)
        MoveWindow(handle_, left, top, width, height, TRUE);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): by value for the overrides, which keep it
void TControl::SetEvent(const std::string& event, TNotifyEvent /*handler*/) {
    throw std::runtime_error(Name() + " has no event " + event);
}

bool TControl::Message(unsigned /*message*/, unsigned long long /*wParam*/, long long /*lParam*/,
                       long long& /*result*/) {
    return false;
}

// Needs the procedure that CreateControl saved, so it may be called only after that.
long long TControl::Inherited(unsigned message, unsigned long long wParam, long long lParam) {
    return static_cast<long long>(CallWindowProcW(reinterpret_cast<WNDPROC>(systemProc_), handle_,
                                                  message, static_cast<WPARAM>(wParam),
                                                  static_cast<LPARAM>(lParam)));
}

void TControl::CreateControl(const wchar_t* className, unsigned long style, unsigned long exStyle,
                             int id, const std::wstring& text) {
    TForm* form = Form();
    handle_ = CreateWindowExW(
        exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, left_, top_,
        width_, height_, form->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    // handle_ is null here, so the destructor has no window to detach or destroy.
    if (!handle_)
        throw std::runtime_error(Name() + ": the window cannot be created");
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form->Font()), FALSE);
    // The object is stored before the procedure is swapped, so controlProc finds it from its first
    // message on. Messages sent earlier, during creation and by WM_SETFONT, go to the system
    // control alone and never reach Message.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    systemProc_ = reinterpret_cast<void*>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc)));
}
