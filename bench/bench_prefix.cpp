// SPDX-License-Identifier: MIT
// Typing in the file list at a million files: the time from a keystroke to the end of the
// repaint that shows its selection, on the real TFileListBox over a folder made for the run.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common.h"
#include "filelistbox.h"

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Sends one typed character and returns the milliseconds until the list has handled it and,
// when `repaint` is expected, painted itself (the paint is posted, so the events are run until
// it has come, for at most 2 s).
double keystroke(TFileListBox& list, PaintCounter& counter, char32_t ch, bool repaint) {
    const QString text = QString::fromUcs4(&ch, 1);
    const int key = ch == 0x08 ? Qt::Key_Backspace : Qt::Key_unknown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::processEvents();
    const int before = counter.paints;
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(&list, &press);
    QApplication::processEvents();
    while (repaint && counter.paints == before && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    bench::Folder folder("prefix");
    bench::makeFiles(folder.path(), n);
    if (chdir(folder.path().c_str()) != 0)
        return 1;

    QWidget window;
    window.resize(600, 500);
    auto* list = new TFileListBox(&window);
    list->setGeometry(224, 8, 353, 161);
    list->CreateWnd();
    window.show();
    QApplication::processEvents();
    list->setFocus();
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);

    // Each case starts from an empty prefix: Backspace empties it (and selects the first entry).
    struct Case {
        const char* what;
        char32_t ch;
        bool repaint;
    } cases[] = {
        {"'z': first match 7/8 down, ASCII", U'z', true},
        {"'\u00fc': first match 6/8 down, beyond ASCII", U'\u00fc', true},
        {"'q': no match, every name looked at", U'q', false},
    };
    std::printf("%zu files; a keystroke to the repaint (median of %d), goal 10 ms\n", list->Count(),
                runs);
    std::fflush(stdout);
    double worst = 0;
    for (const Case& c : cases) {
        std::vector<double> t;
        for (int r = 0; r < runs; ++r) {
            keystroke(*list, counter, 0x08, list->ItemIndex() != 0);
            t.push_back(keystroke(*list, counter, c.ch, c.repaint));
        }
        const double m = bench::median(t);
        worst = std::max(worst, m);
        std::printf("  %-44s %7.2f ms  ratio to goal %.2f\n", c.what, m, m / 10.0);
        std::fflush(stdout);
    }
    std::printf("worst %.2f ms: ratio to the 10 ms goal %.2f (%s)\n", worst, worst / 10.0,
                worst <= 10.0 ? "met" : "missed");
    if (chdir("/") != 0)
        return 1;
    return 0;
}
