// SPDX-License-Identifier: MIT
// The platform entry: the application object, then the program's main block. An error that
// escapes it (the window could not be built) gets the last-resort report and exit code 1.
#include <exception>
#include <string>

#include "application.h"
#include "win.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    std::wstring title = L"Error";
    try {
        TApplication application;
        title = sys::widen(application.Title());
        return ProgramMain();
    } catch (const std::exception& e) {
        MessageBoxW(nullptr, sys::widen(e.what()).c_str(), title.c_str(),
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        MessageBoxW(nullptr, L"Unknown error", title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
    return 1;
}
