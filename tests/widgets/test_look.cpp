// SPDX-License-Identifier: MIT
// What the user sees: the glyphs, the focus, the language of the boxes, their width, and what
// assistive tools are told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <clocale>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "core/filesystem.h"
#include "core/names.h"
#include "desktop.h"
#include "glyphs.h"
#include "messagebox.h"
#include "shell.h"
#include "support/boxes.h"
#include "support/fixture.h"
#include "support/wait.h"
#include "widgets/world.h"

namespace {

// The 16 colours of the VGA palette.
const std::set<QRgb> kSixteenColours = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

QImage imageOf(const QIcon& icon, QSize size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Checks a set of glyphs: each of its size, in 16 colours, its bottom-left corner transparent,
// and no two alike.
void expectGlyphs(const std::vector<std::pair<const char*, QIcon>>& glyphs, QSize size) {
    std::vector<QImage> seen;
    for (const auto& [what, icon] : glyphs) {
        const QImage image = imageOf(icon, size);
        ASSERT_EQ(image.size(), size) << what;
        EXPECT_EQ(qAlpha(image.pixel(0, size.height() - 1)), 0) << what;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                ++opaque;
                EXPECT_TRUE(kSixteenColours.count(p)) << what << " at " << x << "," << y;
            }
        EXPECT_GT(opaque, size.width() * size.height() / 4) << what;
        for (const QImage& other : seen) EXPECT_NE(image, other) << what;
        seen.push_back(image);
    }
}

}  // namespace

TEST(Glyphs, EveryDriveTypeAndFolderRoleHasItsOwn) {
    QIcon::setThemeName(QStringLiteral("no-such-theme"));  // the glyphs never come from a theme
    expectGlyphs({{"removable", driveGlyph(sys::DriveType::Removable)},
                  {"fixed", driveGlyph(sys::DriveType::Fixed)},
                  {"remote", driveGlyph(sys::DriveType::Remote)},
                  {"optical", driveGlyph(sys::DriveType::CDRom)},
                  {"RAM disk", driveGlyph(sys::DriveType::RamDisk)}},
                 QSize(16, 11));
    expectGlyphs({{"path entry", folderGlyph(core::Role::Path)},
                  {"current entry", folderGlyph(core::Role::Current)},
                  {"subfolder", folderGlyph(core::Role::Subfolder)}},
                 QSize(16, 15));
}

namespace {

class LookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int n = 0;
        dir_ = world->root / ("look" + std::to_string(++n));
        fixture::makeDir(dir_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        if (form_) {
            form_->AllowClose();
            form_.reset();
        }
        installTranslations(*Application, QLocale::system());
    }
    TForm1& form() {
        if (!form_) {
            form_ = std::make_unique<TForm1>(nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        }
        return *form_;
    }
    // The boxes the program shows: the close question, "файл не выбран", an error box and the
    // shell's report of a program that cannot be started.
    std::vector<SeenBox> showEveryBox() {
        BoxAnswerer boxes([](const SeenBox&) { return QMessageBox::No; });  // else the only one
        const std::string program = dir_ + "/no-interpreter";
        fixture::writeFile(program, "#!/nonexistent/interpreter\n");
        EXPECT_EQ(chmod(program.c_str(), 0755), 0);
        form().close();
        EXPECT_TRUE(waitUntil([&] { return boxes.seen().size() == 1; }));
        QTest::mouseClick(form().Button1, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return boxes.seen().size() == 2; }));
        Application->ShowException("I/O error 123");
        EXPECT_TRUE(waitUntil([&] { return boxes.seen().size() == 3; }));
        EXPECT_GT(sys::ShellExecute(&form(), nullptr, program, nullptr, "", core::kShowRestore), 0);
        EXPECT_TRUE(waitUntil([&] { return boxes.seen().size() == 4; }));
        return boxes.seen();
    }
    std::string dir_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace

TEST_F(LookTest, EveryBoxIsWideEnoughForItsCaption) {
    const std::vector<SeenBox> boxes = showEveryBox();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Ты уже закончил?"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("файл не выбран"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("I/O error 123."));
    EXPECT_EQ(boxes[3].caption, QStringLiteral("no-interpreter"));
    // The shell's report is kept over the window it was asked from. (The other boxes are kept
    // over the application's main window, which a form made here is not: see the e2e tests.)
    EXPECT_EQ(boxes[3].transientParent, form().windowHandle());
    for (const SeenBox& b : boxes) {
        // The caption in bold, and room for a title bar's icon and three buttons.
        QFont bold = b.font;
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(b.caption) + 100;
        EXPECT_GE(b.width, needed) << b.caption.toStdString();
    }
}

TEST_F(LookTest, QtsOwnTextsFollowTheLanguageAndTheFixedTextsStay) {
    installTranslations(*Application, QLocale(QLocale::Russian, QLocale::Russia));
    const std::vector<SeenBox> boxes = showEveryBox();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].buttons, QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ты точно Этого хочешь?"));
    EXPECT_EQ(boxes[1].buttons, QStringList({QStringLiteral("OK")}));
    EXPECT_EQ(boxes[2].text, QStringLiteral("I/O error 123."));
    EXPECT_EQ(form().Button1->text(), QStringLiteral("Run"));
}

// The shell's report of a file that cannot be opened is in one language: its own words follow
// the program's translations, GLib's reasons the C library's message locale (made "C" where the
// words are not translated).
TEST_F(LookTest, TheShellsReportIsInOneLanguage) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "the C library has no ru_RU.UTF-8 locale here (tools/dev test makes it)";
    installTranslations(*Application, QLocale(QLocale::Russian, QLocale::Russia));
    const std::vector<SeenBox> boxes = showEveryBox();
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_EQ(boxes.size(), 4u);
    QString text = boxes[3].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Не удалось открыть «no-interpreter».\n")))
        << text.toStdString();
    // Outside the quoted names nothing is in Latin letters. (The system error in parentheses is
    // left out: GLib keeps the text it first made for each error code for the whole process,
    // and this process has seen them in English before.)
    text.remove(QRegularExpression(QStringLiteral("«[^»]*»|“[^”]*”|\"[^\"]*\"|\\([^)]*\\)")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << boxes[3].text.toStdString();

    installTranslations(*Application, QLocale(QLocale::English, QLocale::UnitedStates));
    QMessageBox box(QMessageBox::NoIcon, {}, {}, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&No"));
}

TEST_F(LookTest, TheFocusShowsInAListWithNothingSelected) {
    fixture::writeFile(dir_ + "/" + std::string(200, 'n') + ".txt");
    fixture::writeFile(dir_ + "/short.txt");
    TFileListBox& list = *form().FileListBox1;
    ASSERT_EQ(list.ItemIndex(), -1);
    form().Button1->setFocus();
    ASSERT_TRUE(waitUntil([&] { return form().Button1->hasFocus(); }));
    const QImage unfocused = list.grab().toImage();
    list.setFocus();
    ASSERT_TRUE(waitUntil([&] { return list.hasFocus(); }));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_NE(list.grab().toImage(), unfocused);

    // A name far wider than the list scrolls nothing sideways.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
}

// A newline, a tab and DEL in a name are drawn in characters the list's font has: drawn, the
// three rows look different from each other and from the names without them.
TEST_F(LookTest, ControlCharactersInANameAreDrawnVisiblyAndApart) {
    const std::vector<std::string> names = {
        "a\nb.txt",
        "a\tb.txt",
        "a\x7f"  // NOLINT(bugprone-suspicious-missing-comma): ends the \x escape
        "b.txt",
        "ab.txt",
        "a b.txt",
        "a\x01"
        "b.txt"};
    for (const std::string& name : names) fixture::writeFile(dir_ + "/" + name);
    TFileListBox& list = *form().FileListBox1;
    form().Button1->setFocus();
    ASSERT_TRUE(waitUntil([&] { return form().Button1->hasFocus(); }));
    ASSERT_EQ(list.Count(), names.size());
    std::vector<std::pair<std::string, QImage>> rows;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const QRect r = list.visualRect(list.model()->index(static_cast<int>(i), 0));
        ASSERT_FALSE(r.isEmpty());
        rows.emplace_back(core::displayName(list.Item(i)), list.viewport()->grab(r).toImage());
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_NE(rows[i].second, rows[j].second)
                << "\"" << rows[i].first << "\" and \"" << rows[j].first << "\" look alike";
}

TEST_F(LookTest, AssistiveToolsReadTheSelectorsNameAndAWindow) {
    QAccessibleInterface* selector = QAccessible::queryAccessibleInterface(form().DriveComboBox1);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->role(), QAccessible::ComboBox);
    // The current entry is the selector's name, value and text, as a combo box tells it; what
    // the control is goes into its description; its entries are its children.
    TDriveComboBox& drives = *form().DriveComboBox1;
    ASSERT_GE(drives.currentIndex(), 0);
    EXPECT_EQ(selector->text(QAccessible::Name), drives.currentText());
    EXPECT_EQ(selector->text(QAccessible::Value), drives.currentText());
    EXPECT_EQ(selector->text(QAccessible::Description), QStringLiteral("Drives"));
    ASSERT_NE(selector->textInterface(), nullptr);
    EXPECT_EQ(selector->textInterface()->text(0, -1), drives.currentText());
    ASSERT_EQ(selector->childCount(), drives.count());
    for (int i = 0; i < drives.count(); ++i) {
        EXPECT_EQ(selector->child(i)->text(QAccessible::Name), drives.itemText(i));
        EXPECT_EQ(selector->indexOfChild(selector->child(i)), i);
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Я ФышЛЕМ"));
}

// The list scrolls by whole rows, and the keys keep the selected row wholly in view; a page is
// the rows in view less one.
TEST_F(LookTest, TheListScrollsByWholeRowsAndKeepsTheSelectionInView) {
    for (int i = 0; i < 60; ++i) fixture::writeFile(dir_ + "/file" + std::to_string(100 + i));
    TFileListBox& list = *form().FileListBox1;
    list.setFocus();
    ASSERT_TRUE(waitUntil([&] { return list.hasFocus(); }));
    const QRect view = list.viewport()->rect();
    const int rowHeight = list.visualRect(list.model()->index(0, 0)).height();
    ASSERT_GT(rowHeight, 0);
    const int page = view.height() / rowHeight - 1;
    ASSERT_GT(page, 1);
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {{Qt::Key_Down, 0}, {Qt::Key_PageDown, page}, {Qt::Key_PageDown, 2 * page},
                 {Qt::Key_End, 59}, {Qt::Key_Up, 58},         {Qt::Key_PageUp, 58 - page},
                 {Qt::Key_Home, 0}, {Qt::Key_PageUp, 0}};
    for (const auto& s : steps) {
        QTest::keyClick(&list, s.key);
        ASSERT_EQ(list.ItemIndex(), s.selected) << "key " << s.key;
        const QRect row = list.visualRect(list.model()->index(s.selected, 0));
        EXPECT_TRUE(view.contains(row)) << "key " << s.key;
        const QModelIndex top = list.indexAt(QPoint(1, 0));
        ASSERT_TRUE(top.isValid());
        EXPECT_EQ(list.visualRect(top).top(), 0) << "key " << s.key;
    }
    // At the end the last row is at the bottom.
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.visualRect(list.model()->index(59, 0)).bottom() / rowHeight,
              view.height() / rowHeight - 1);
}

// With nothing selected, Home, End, PageUp and PageDown act as from the first entry: the first
// End goes to the last entry, not to the first.
TEST_F(LookTest, PagingKeysWithNothingSelectedMoveFromTheFirstEntry) {
    for (int i = 0; i < 60; ++i) fixture::writeFile(dir_ + "/file" + std::to_string(100 + i));
    TFileListBox& list = *form().FileListBox1;
    list.setFocus();
    ASSERT_TRUE(waitUntil([&] { return list.hasFocus(); }));
    const auto from = [&](int start, Qt::Key key) {
        list.SetItemIndex(start);
        QTest::keyClick(&list, key);
        return list.ItemIndex();
    };
    const int last = list.model()->rowCount() - 1;
    ASSERT_EQ(last, 59);
    const int pageDown = from(0, Qt::Key_PageDown);
    ASSERT_GT(pageDown, 0);
    ASSERT_LT(pageDown, last);
    const struct {
        Qt::Key key;
        int selected;
    } cases[] = {{Qt::Key_End, last},
                 {Qt::Key_PageDown, pageDown},
                 {Qt::Key_Home, 0},
                 {Qt::Key_PageUp, 0},
                 {Qt::Key_Down, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(from(-1, c.key), c.selected) << "key " << c.key;
        // Nothing is current after a change of folder either.
        list.SetDirectory(dir_ + "/..");
        list.SetDirectory(dir_);
        ASSERT_EQ(list.ItemIndex(), -1);
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(list.ItemIndex(), c.selected) << "key " << c.key << " after a change of folder";
    }
}

// A text too wide for its row loses its middle, not its end: two names that differ only in their
// last characters look different in the file list, and so do two drive entries that differ in
// their labels in the closed selector.
TEST_F(LookTest, TooWideTextsKeepTheirEnds) {
    const std::string start = "invoice_december.pdf" + std::string(150, ' ');
    fixture::writeFile(dir_ + "/" + start + ".sh");
    fixture::writeFile(dir_ + "/" + start + ".py");
    TFileListBox& list = *form().FileListBox1;
    ASSERT_EQ(list.model()->rowCount(), 2);
    const auto row = [&](int i) {
        const QRect r = list.visualRect(list.model()->index(i, 0));
        return list.viewport()->grab(r).toImage();
    };
    EXPECT_NE(row(0), row(1));

    TDriveComboBox& drives = *form().DriveComboBox1;
    ASSERT_GE(drives.currentIndex(), 0);
    const int i = drives.currentIndex();
    const QString path = QStringLiteral("/media/") + QString(100, QLatin1Char('m'));
    drives.setItemText(i, path + QStringLiteral(": [FIRST]"));
    const QImage first = drives.grab().toImage();
    drives.setItemText(i, path + QStringLiteral(": [OTHER]"));
    EXPECT_NE(drives.grab().toImage(), first);
}

// Every language that Qt's own base catalogue is installed in has the program's words too, so
// that no box shows Qt's buttons in one language and the program's words in another.
TEST(Translations, OneForEveryLanguageOfQtsBaseCatalogue) {
    const QDir qt(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    const QStringList catalogues = qt.entryList({QStringLiteral("qtbase_*.qm")}, QDir::Files);
    if (catalogues.isEmpty())
        GTEST_SKIP() << "no Qt base catalogue installed in " << qt.path().toStdString();
    for (const QString& file : catalogues) {
        const QString language = file.mid(7, file.size() - 10);  // qtbase_<language>.qm
        if (language == QStringLiteral("en"))
            continue;  // the program's own language
        QTranslator t;
        EXPECT_TRUE(t.load(QStringLiteral(":/i18n/launch_") + language + QStringLiteral(".qm")))
            << language.toStdString();
        for (const char* words :
             {"Could not open \"%1\".", "No application is set to open files of the type %1.",
              "unknown", "The interpreter \"%1\" named on its first line does not exist.",
              "The folder on show is no longer at its path: it was moved or replaced."})
            EXPECT_FALSE(t.translate("sys::Shell", words).isEmpty())
                << language.toStdString() << ": " << words;
    }
}
