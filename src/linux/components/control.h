// SPDX-License-Identifier: MIT
// What the form asks of each of its components while it is being built.
#pragma once

#include "component.h"

class TForm;

class TControl : public TComponent {
  public:
    // The definition has been read: resolve links to other components by name.
    virtual void Loaded(TForm& /*form*/) {}
    // The window is being created: build the contents (lists are filled here).
    virtual void CreateWnd() {}
};
