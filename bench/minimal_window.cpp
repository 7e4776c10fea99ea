// The yardstick for start-up: the smallest Qt Widgets program that shows a window. With
// --measure-font it first measures its font, as a window laid out by its text height must.
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    if (argc > 1 && std::strcmp(argv[1], "--measure-font") == 0)
        window.setProperty("textHeight", QFontMetrics(window.font()).height());
    window.resize(600, 500);
    window.show();
    return app.exec();
}
