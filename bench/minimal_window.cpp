// SPDX-License-Identifier: MIT
// The yardstick for start-up: the smallest Qt Widgets program that shows a window drawing a list
// of text, as large as the launcher's window.
#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* list = new QListWidget(&window);  // owned by the window
    for (int i = 1; i <= 20; ++i) list->addItem(QStringLiteral("Entry number %1.txt").arg(i));
    auto* layout = new QVBoxLayout(&window);  // owned by the window
    layout->addWidget(list);
    window.resize(600, 500);
    window.show();
    return app.exec();
}
