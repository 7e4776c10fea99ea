// SPDX-License-Identifier: MIT
// The application object: its hidden own window with the taskbar button, the forms it owns,
// the guarded message loop and the reporting of errors that escape the handling of a message.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/guarded.h"
#include "windowhandle.h"

class TObject {
  public:
    virtual ~TObject() = default;
};

// A component: owned by its owner, which destroys it (last created first); it carries the
// name and the stored settings of the window definition.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return owned_; }
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A stored setting of the definition, as text ("DirList" = "DirectoryListBox1").
    void SetProperty(const std::string& name, std::string value) {
        settings_[name] = std::move(value);
    }
    const std::string* Property(const std::string& name) const;
    int IntProperty(const std::string& name, int fallback) const;
    const std::map<std::string, std::string>& Properties() const { return settings_; }

  private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
    std::string name_;
    std::map<std::string, std::string> settings_;
};

class TForm;

class TApplication : public TComponent {
  public:
    TApplication();
    ~TApplication() override;

    // Derived from the executable's file name when the application is created; read back from
    // the application's own window.
    std::string Title() const;
    sys::WindowHandle Handle() const { return handle_; }
    TForm* MainForm() const { return mainForm_; }

    // No initialisation hook is installed; present for the usual start-up sequence.
    void Initialize() {}

    // Creates a form owned by the application and stores it in `ref` (left null when the
    // construction fails). The first form created becomes the main form.
    template <class T>
    void CreateForm(T*& ref) {
        ref = nullptr;
        ref = new T(this);  // owned by the application from its construction on
        if (!mainForm_)
            mainForm_ = ref;
    }

    // Runs the message loop until Terminate, or the end of the logon.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Hides the main form; only the taskbar button stays. Restore undoes it. The next window
    // is activated unless the start-up asked for a minimised start without activation.
    void Minimize(bool activateNext = true);
    void Restore();

    // Shows an escaped exception once in the error box; the program then goes on.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& message);

    // Called by the window procedures for the messages of the application's own window.
    long long OwnWindowMessage(unsigned message, unsigned long long wParam, long long lParam);
    // The end of the logon was reported: the loop ends without asking again.
    void EndSession() { terminated_ = true; }

    // The show command the process was started with (10 when none was given).
    int StartupShowCommand() const { return showCommand_; }

  private:
    sys::WindowHandle handle_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool minimized_ = false;
    int showCommand_ = 10;
};

extern TApplication* Application;

// The program's main block.
int ProgramMain();

// Shows an exception that escaped the handling of an event, through the application.
void reportEscaped(std::exception_ptr error);

// Runs a piece of event handling under the core's guard (see core/guarded.h): what escapes it
// is shown once in the error box.
template <class F>
void guarded(F&& handling) {
    core::runGuarded(std::forward<F>(handling), &reportEscaped);
}
