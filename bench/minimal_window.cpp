// SPDX-License-Identifier: MIT
// The yardstick for start-up: the smallest Qt Widgets program that shows a window drawing a list
// of text, as large as the launcher's window. Built a second time with MINIMAL_LISTS_FOLDER, the
// peer of the Windows yardstick: the same four controls as the launcher (a drive selector, two
// lists and a button), its file list holding the names of the folder it starts in, in the order
// the system gives them.
#include <dirent.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
#ifdef MINIMAL_LISTS_FOLDER
    auto* drives = new QComboBox(&window);  // each owned by the window
    drives->addItem(QStringLiteral("/"));
    drives->setGeometry(8, 8, 192, 24);
    auto* folders = new QListWidget(&window);
    folders->addItem(QStringLiteral("/"));
    folders->setGeometry(8, 40, 192, 360);
    auto* files = new QListWidget(&window);
    files->setGeometry(216, 8, 366, 392);
    if (DIR* dir = opendir(".")) {
        while (const dirent* e = readdir(dir))
            if (e->d_type == DT_REG)
                files->addItem(QString::fromLocal8Bit(e->d_name));
        closedir(dir);
    }
    auto* run = new QPushButton(QStringLiteral("Run"), &window);
    run->setGeometry(216, 420, 84, 26);
#else
    auto* list = new QListWidget(&window);  // owned by the window
    for (int i = 1; i <= 20; ++i) list->addItem(QStringLiteral("Entry number %1.txt").arg(i));
    auto* layout = new QVBoxLayout(&window);  // owned by the window
    layout->addWidget(list);
#endif
    window.resize(600, 500);
    window.show();
    return app.exec();
}
