// SPDX-License-Identifier: MIT
// The application object: title, the forms it owns, the message loop and the reporting of
// errors that escape the handling of a message.
#pragma once

#include <QApplication>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "core/guarded.h"

class TForm;
class QSessionManager;

class TApplication : public QApplication, public TComponent {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Settles the start folder (see the constructor), once. The entry point calls it before the
    // toolkit starts: the folder worker is then cloned from a process that has not yet grown.
    static void SettleStartFolder();

    // Derived from the executable's file name when the application is created (UTF-8).
    const std::string& Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }

    // Takes in the start folder's read, sent ahead, while the toolkit's font database fills on
    // another thread and the forms, which need it, would wait.
    void Initialize();

    // Creates a form owned by the application and stores it in `ref` (left null when the
    // construction fails). The first form created becomes the main form.
    template <class T>
    void CreateForm(T*& ref) {
        ref = nullptr;
        auto form = std::make_unique<T>(this);
        ref = form.get();
        adopt(std::move(form));
    }

    // Runs the message loop until Terminate.
    void Run();
    void Terminate();

    // Shows an escaped exception once in the error box; the program then goes on.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& message);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    void adopt(std::unique_ptr<TForm> form);
    void commitData(QSessionManager& manager);

    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool sessionEnding_ = false;
    int startError_ = 0;  // why the start folder was not the one the program was started in
};

extern TApplication* Application;

// The program's main block. The platform's entry point creates the application, calls it, and
// reports an exception that escapes it (the window could not be built) with exit code 1.
int ProgramMain();

// Shows an exception that escaped the handling of an event, through the application.
void reportEscaped(std::exception_ptr error);

// Runs a piece of event handling under the core's guard (see core/guarded.h): what escapes it
// is shown once in the error box. Components call their events' handlers through it.
template <class F>
void guarded(F&& handling) {
    core::runGuarded(std::forward<F>(handling), &reportEscaped);
}
