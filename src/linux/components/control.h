// What the form asks of each of its components while it is being built.
#pragma once

class TForm;

class TControl {
  public:
    virtual ~TControl() = default;
    // The definition has been read: resolve links to other components by name.
    virtual void Loaded(TForm& /*form*/) {}
    // The window is being created: build the contents (lists are filled here).
    virtual void CreateWnd() {}
};
