// SPDX-License-Identifier: MIT
// The roots of the component classes, and the event types that a form binds by name.
#pragma once

#include <functional>
#include <string_view>
#include <variant>

class TObject {
  public:
    virtual ~TObject() = default;
};

// An event without parameters beyond its sender (OnClick, OnDblClick).
using TNotifyEvent = std::function<void(TObject* Sender)>;
// The close query: the handler may refuse by setting CanClose to false.
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// An event a component raises, found by its name so that the stored definition can bind it.
using EventRef = std::variant<std::monostate, TNotifyEvent*, TCloseQueryEvent*>;

class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* Owner = nullptr) : owner_(Owner) {}
    TComponent* Owner() const { return owner_; }

    // The event of that name ("OnClick"); none when the component raises no such event.
    virtual EventRef Event(std::string_view /*name*/) { return {}; }

  private:
    TComponent* owner_;
};
