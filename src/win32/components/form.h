// SPDX-License-Identifier: MIT
// A top-level window built from a stored definition: its properties, its controls in tab
// order, the binding of event handlers by name, and the close query.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "core/binding.h"

class TForm : public TComponent {
  public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    sys::WindowHandle Handle() const { return handle_; }

    // Publishes a handler under its name, for the definition's events to be bound to.
    template <class T>
    void Publish(const char* name, void (T::*method)(TObject*)) {
        notifyHandlers_[name] = [this, method](TObject* sender) {
            (static_cast<T*>(this)->*method)(sender);
        };
    }
    template <class T>
    void Publish(const char* name, void (T::*method)(TObject*, bool&)) {
        closeQueryHandlers_[name] = [this, method](TObject* sender, bool& canClose) {
            (static_cast<T*>(this)->*method)(sender, canClose);
        };
    }

    // The control that a stored link of `from` names ("DirList" = "DirectoryListBox1"): none
    // when the link is not set; raises when it names no control of kind T.
    template <class T>
    T* Linked(const TComponent& from, const char* link) const {
        const std::string* name = from.Property(link);
        if (!name || name->empty())
            return nullptr;
        T* target = dynamic_cast<T*>(FindComponent(*name));
        if (!target)
            core::raiseMissingLink(from.Name(), link, *name);
        return target;
    }

    // The controls in tab order, as the definition lists them.
    void SetTabOrder(std::initializer_list<TControl*> controls) { tabOrder_ = controls; }

    // Asks the close query (OnCloseQuery) and returns its answer.
    bool CloseQuery();
    // Requests the window to close, through the close query.
    void Close();

    // The font of the window and its controls (an HFONT).
    void* Font() const { return font_.get(); }
    // The window procedure's handling (called by the one window procedure of forms).
    long long WindowMessage(unsigned message, unsigned long long wParam, long long lParam);
    // Key handling of the form before a message reaches a control: Tab and Shift+Tab, and on
    // the button the arrow keys and Enter. Returns true when the key was taken.
    bool DialogKey(unsigned message, unsigned long long wParam, sys::WindowHandle target);
    // The font, the layout, the frame and the icons again for another resolution (pixels per
    // inch), as WM_DPICHANGED asks; `suggested` is its RECT, or null to stay in place.
    void Rescale(unsigned dpi, const void* suggested);
    // Focus back on the control that had it last.
    void RestoreFocus();

  protected:
    // Called by the derived form once its definition has been read: applies the window
    // properties (scaling, frame, place, colour, caption, icon), resolves the controls' links,
    // binds every stored "OnX" = "Handler" to the published handler of that name (raising when
    // there is none), creates the windows and shows the form when the definition marks it
    // visible.
    void Loaded();

  private:
    // Releases a GDI object (an HFONT, an HBRUSH) or an icon that the form loaded.
    struct ReleaseGdiObject {
        void operator()(void* object) const;
    };
    struct ReleaseIcon {
        void operator()(void* icon) const;
    };
    struct Placement {
        TControl* control;
        int left, top, width, height;
    };

    // The font and the layout at a resolution: the font's height scaled by dpi/96, then the
    // client area and the controls by the measured height of "0" over the designed one, from
    // the designed places every time. Returns the client size.
    std::pair<int, int> applyScaling(unsigned dpi);
    // The icon resource the definition names (FLASK), or nothing.
    std::wstring iconResource() const;
    // The icons at a resolution, set on the window.
    void loadIcons(unsigned dpi);
    TControl* controlOf(sys::WindowHandle window) const;
    void moveFocus(TControl* from, bool forward);
    void bindEvents();

    sys::WindowHandle handle_ = nullptr;
    std::unique_ptr<void, ReleaseGdiObject> font_;
    std::unique_ptr<void, ReleaseGdiObject> brush_;
    std::unique_ptr<void, ReleaseIcon> bigIcon_, smallIcon_;
    std::vector<Placement> designed_;
    unsigned long style_ = 0;
    std::vector<TControl*> tabOrder_;
    sys::WindowHandle lastFocus_ = nullptr;
    std::map<std::string, TNotifyEvent> notifyHandlers_;
    std::map<std::string, TCloseQueryEvent> closeQueryHandlers_;
    TCloseQueryEvent onCloseQuery_;
};
