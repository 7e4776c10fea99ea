// SPDX-License-Identifier: MIT
// The base of the form's controls: a place on the form, a window, and the form's messages that
// concern it (its notifications, drawing and measuring of its rows).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "application.h"

class TForm;

using TNotifyEvent = std::function<void(TObject*)>;
using TCloseQueryEvent = std::function<void(TObject*, bool&)>;

class TControl : public TComponent {
  public:
    explicit TControl(TComponent* Owner);
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    sys::WindowHandle Handle() const { return handle_; }
    TForm* Form() const;
    // The height of a character cell in the form's font, in pixels.
    int FontCellHeight() const;

    // Whether the control raises an event of that name ("OnClick").
    virtual bool HasEvent(const std::string& /*event*/) const { return false; }
    // Binds a stored event ("OnClick") to a handler; raises when the control has no such event.
    virtual void SetEvent(const std::string& event, TNotifyEvent handler);

    // The definition has been read: resolve links to other components by name.
    virtual void Loaded() {}
    // Creates the window as a child of the form with the given identifier, then fills it.
    virtual void CreateWnd(int id) = 0;

    // The form's font was replaced after the window was made (a move to a monitor of another
    // DPI): the control takes it and sets its row heights again.
    virtual void FontChanged() {}

    // Whether the arrow keys move the focus on from this control (they do from a button).
    virtual bool ArrowsMoveFocus() const { return false; }

    // Notifications from the form: WM_COMMAND codes, WM_DRAWITEM and WM_MEASUREITEM data.
    virtual void Notified(unsigned /*code*/) {}
    virtual void DrawItem(const void* /*DRAWITEMSTRUCT*/) {}
    virtual void MeasureItem(void* /*MEASUREITEMSTRUCT*/) {}

    // A message to the control's own window, before the system control's handling. Returns
    // true with `result` set when the message is handled here.
    virtual bool Message(unsigned message, unsigned long long wParam, long long lParam,
                         long long& result);
    // Passes a message on to the system control's own handling.
    long long Inherited(unsigned message, unsigned long long wParam, long long lParam);

  protected:
    // Paints an owner-drawn row (WM_DRAWITEM data): the background in the selection's colours,
    // then, for a row with a text, the glyph drawn by `glyph` at x = glyphX and centred for its
    // height, the text from x = textLeft, and the focus rectangle.
    static void DrawGlyphRow(const void* data, const std::string* text, int glyphX, int glyphHeight,
                             int textLeft,
                             const std::function<void(void* dc, int x, int y)>& glyph);
    // The character of a WM_CHAR code unit: a high surrogate is kept until its low half comes,
    // which completes the pair; a half without its partner gives nothing.
    std::optional<char32_t> TypedCharacter(unsigned long long codeUnit);
    // Creates the system control's window and routes its messages through Message.
    void CreateControl(const wchar_t* className, unsigned long style, unsigned long exStyle, int id,
                       const std::wstring& text = {});

    sys::WindowHandle handle_ = nullptr;

  private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    void* systemProc_ = nullptr;
    char16_t pendingHigh_ = 0;
};
