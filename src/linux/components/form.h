// SPDX-License-Identifier: MIT
// A top-level window built from a stored definition: its properties, its components, the
// binding of event handlers by name and the close query.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <thread>
#include <variant>

#include "component.h"
#include "core/binding.h"
#include "windowhandle.h"

class TForm : public QWidget, public TComponent {
    Q_OBJECT
  public:
    // A form is a window of its own; its owner (the application, as a rule) ends its life.
    explicit TForm(TComponent* Owner);

    // Asks the close query (OnCloseQuery) and returns its answer.
    bool CloseQuery();
    // The next request to close is granted without asking.
    void AllowClose() { closeAllowed_ = true; }

    sys::WindowHandle Handle() { return this; }

    // The component that a stored link of `from` names ("DirList" = "DirectoryListBox1"):
    // none when the link is not set; raises when it names no component of kind T.
    template <class T>
    T* linked(const QObject& from, const char* link) const {
        const QString name = from.property(link).toString();
        if (name.isEmpty())
            return nullptr;
        T* target = findChild<T*>(name);
        if (!target)
            core::raiseMissingLink(from.objectName().toStdString(), link, name.toStdString());
        return target;
    }

    TCloseQueryEvent OnCloseQuery;
    EventRef Event(std::string_view name) override;

  protected:
    // Makes a method of the derived form known by name, for the stored definition's events.
    template <class T>
    void Publish(const char* name, void (T::*handler)(TObject*)) {
        published_[name] = TNotifyEvent(
            [this, handler](TObject* Sender) { (static_cast<T*>(this)->*handler)(Sender); });
    }
    template <class T>
    void Publish(const char* name, void (T::*handler)(TObject*, bool&)) {
        published_[name] = TCloseQueryEvent([this, handler](TObject* Sender, bool& CanClose) {
            (static_cast<T*>(this)->*handler)(Sender, CanClose);
        });
    }

    // Called by the derived form once its definition has been read: applies the stored window
    // properties, resolves the components' links, binds every stored event ("OnClick" =
    // "Button1Click") to the published handler of that name, builds the components' contents
    // and shows the window when the definition marks it visible. Raises when a handler or a
    // linked component named in the definition does not exist, or a handler does not fit its
    // event.
    void Loaded();

    void closeEvent(QCloseEvent* event) override;

  private:
    void applyWindowProperties();
    void bindEvents(QObject* sender);
    void prepareBackingStore();
    void rehearseFirstPaint();

    std::map<std::string, std::variant<TNotifyEvent, TCloseQueryEvent>, std::less<>> published_;
    bool closeAllowed_ = false;
    std::jthread storePages_;  // maps in the backing store's memory before its first paint
};
