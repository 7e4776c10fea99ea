// The program's main block: create the application and its window, run the loop.
#include <QMessageBox>
#include <cstdio>

#include "Unit1.h"
#include "application.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    Application->Initialize();
    try {
        Application->CreateForm(Form1);
    } catch (const std::exception& e) {
        // Outside every guard: report and give up.
        std::fprintf(stderr, "%s: %s\n", Application->Title().toLocal8Bit().constData(), e.what());
        QMessageBox::critical(nullptr, Application->Title(), QString::fromUtf8(e.what()));
        return 1;
    }
    Application->Run();
    return 0;
}
