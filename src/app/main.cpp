// SPDX-License-Identifier: MIT
// The program's main block: create the application's window and run the loop.
#include "Unit1.h"
#include "application.h"

int ProgramMain() {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
