// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "application.h"
#include "core/drives.h"
#include "folders.h"
#include "scaling.h"
#include "support/boxes.h"
#include "support/fixture.h"
#include "support/wait.h"
#include "widgets/world.h"

namespace {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int n = 0;
        dir_ = world->root / ("case" + std::to_string(++n));
        fixture::makeDir(dir_);
        for (const char* f : {"beta.txt", "alpha.doc", "Gamma", ".hidden"})
            fixture::writeFile(dir_ + "/" + f);
        for (const char* d : {"sub", "other", ".git"}) fixture::makeDir(dir_ + "/" + d);
        fixture::writeFile(dir_ + "/sub/inner.txt");
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        form_ = std::make_unique<TForm1>(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    void TearDown() override {
        form_->AllowClose();
        form_.reset();
    }
    // Everything that shows one folder shows the same one.
    void expectShowing(const std::string& folder) {
        EXPECT_EQ(form_->DirectoryListBox1->Directory(), folder);
        EXPECT_EQ(form_->FileListBox1->Directory(), folder);
        EXPECT_EQ(sys::currentFolder(), folder);
    }
    void activateEntry(int index) {
        form_->DirectoryListBox1->setFocus();
        form_->DirectoryListBox1->SetItemIndex(index);
        QTest::keyClick(form_->DirectoryListBox1, Qt::Key_Return);
    }
    int entryIndex(const char* text) {
        const auto& e = form_->DirectoryListBox1->Entries();
        for (std::size_t i = 0; i < e.size(); ++i)
            if (e.text(i) == text)
                return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << text;
        return -1;
    }
    std::string dir_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace

TEST_F(WindowTest, TheDefinitionBuildsTheWholeWindow) {
    TForm1& f = *form_;
    EXPECT_EQ(f.objectName(), "Form1");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Я ФышЛЕМ"));
    EXPECT_EQ(f.DriveComboBox1->objectName(), "DriveComboBox1");
    EXPECT_EQ(f.DirectoryListBox1->FileList(), f.FileListBox1);  // links resolved by name
    EXPECT_EQ(f.DriveComboBox1->DirList(), f.DirectoryListBox1);
    EXPECT_EQ(f.Button1->text(), "Run");

    // Places follow the stored layout, scaled by the measured text height over 13.
    const int measured = QFontMetrics(f.font()).height();
    EXPECT_EQ(f.size(), QSize(scaleValue(600, measured, 13), scaleValue(500, measured, 13)));
    EXPECT_EQ(f.FileListBox1->geometry(), scaleRect(QRect(224, 8, 353, 161), measured, 13));
    EXPECT_EQ(f.Button1->geometry(), scaleRect(QRect(144, 216, 153, 41), measured, 13));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());  // fixed size
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(255, 251, 240));
    EXPECT_NE(f.FileListBox1->palette().color(QPalette::Base), QColor(255, 251, 240));
    EXPECT_EQ(f.font().pixelSize(), 11);  // 96 pixels per inch here

    // Tab order, wrapping; focus starts on the drive selector.
    EXPECT_EQ(f.focusWidget(), f.DriveComboBox1);
    const QWidget* order[] = {f.DriveComboBox1, f.DirectoryListBox1, f.FileListBox1, f.Button1,
                              f.DriveComboBox1};
    f.DriveComboBox1->setFocus();
    for (int i = 1; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab " << i;
    }
    for (int i = 3; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Shift+Tab " << i;
    }
}

TEST_F(WindowTest, EveryControlHasAnAccessibleName) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             form_->DriveComboBox1, form_->DirectoryListBox1, form_->FileListBox1, form_->Button1})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

TEST_F(WindowTest, TheCloseQuestionHasNoOwnerAndNoKeepsEverything) {
    BoxAnswerer boxes([](const SeenBox&) { return QMessageBox::No; });
    form_->FileListBox1->SetItemIndex(1);
    form_->close();
    ASSERT_TRUE(waitUntil([&] { return boxes.seen().size() == 1; }));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Ты точно Этого хочешь?"));
    EXPECT_EQ(boxes.seen()[0].caption, QStringLiteral("Ты уже закончил?"));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::NoIcon);
    EXPECT_FALSE(boxes.seen()[0].applicationModal);  // the window stays usable meanwhile
    // The answer has been taken once the box is gone; whatever it set off comes before a marker
    // posted after that.
    ASSERT_TRUE(waitUntil([] { return !anyBoxVisible(); }));
    ASSERT_TRUE(handlePostedEvents());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(boxes.seen().size(), 1u);  // asked once
    EXPECT_EQ(form_->FileListBox1->FileName(), dir_ + "/beta.txt");
    expectShowing(dir_);
}

TEST_F(WindowTest, TheButtonTakesEnterAndPassesArrowsOn) {
    TForm1& f = *form_;
    BoxAnswerer boxes;
    f.Button1->setFocus();
    QTest::keyClick(f.Button1, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), f.DriveComboBox1);
    f.Button1->setFocus();
    QTest::keyClick(f.Button1, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.FileListBox1);

    // Enter in the file list does nothing; on the button it presses "Run".
    QTest::keyClick(f.FileListBox1, Qt::Key_Return);
    EXPECT_TRUE(boxes.seen().empty());
    f.Button1->setFocus();
    QTest::keyClick(f.Button1, Qt::Key_Return);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("файл не выбран"));
    EXPECT_EQ(boxes.seen()[0].caption, QString::fromStdString(Application->Title()));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(boxes.seen()[0].applicationModal);
}

TEST_F(WindowTest, TheFileListShowsOrdinaryFilesWithNothingSelected) {
    TFileListBox& list = *form_->FileListBox1;
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Item(0), "alpha.doc");
    EXPECT_EQ(list.Item(1), "beta.txt");
    EXPECT_EQ(list.Item(2), "Gamma");

    // Focus makes nothing current, and nothing selected.
    list.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.FileName(), "");
    QTest::keyClick(&list, Qt::Key_Down);  // the first arrow key selects the first entry
    EXPECT_EQ(list.FileName(), dir_ + "/alpha.doc");
    QTest::keyClicks(&list, "g");
    EXPECT_EQ(list.FileName(), dir_ + "/Gamma");

    // A click below the last entry leaves the selection alone.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(20, list.viewport()->height() - 3));
    EXPECT_EQ(list.FileName(), dir_ + "/Gamma");
}

TEST_F(WindowTest, ActivatingFoldersMovesEverythingTogether) {
    BoxAnswerer boxes;
    expectShowing(dir_);
    form_->FileListBox1->SetItemIndex(0);
    activateEntry(entryIndex("sub"));
    expectShowing(dir_ + "/sub");
    EXPECT_EQ(form_->FileListBox1->ItemIndex(), -1);  // a change of folder clears the selection
    EXPECT_EQ(form_->FileListBox1->Item(0), "inner.txt");
    const auto& e = form_->DirectoryListBox1->Entries();
    EXPECT_EQ(form_->DirectoryListBox1->ItemIndex(), static_cast<int>(e.currentIndex()));

    activateEntry(static_cast<int>(e.currentIndex()) - 1);  // up one level
    expectShowing(dir_);
    activateEntry(static_cast<int>(form_->DirectoryListBox1->Entries().currentIndex()));
    expectShowing(dir_);  // the current entry changes nothing
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(WindowTest, AFolderThatCannotBeEnteredIsReportedOnceAndNothingMoves) {
    BoxAnswerer boxes;
    const int other = entryIndex("other");
    ASSERT_EQ(rmdir((dir_ + "/other").c_str()), 0);  // gone after it was listed
    activateEntry(other);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "File not found.");
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].caption, QString::fromStdString(Application->Title()));
    expectShowing(dir_);
    EXPECT_EQ(form_->FileListBox1->Count(), 3u);
    // The window goes on working.
    activateEntry(entryIndex("sub"));
    expectShowing(dir_ + "/sub");
}

TEST_F(WindowTest, DrivesAndTheFolderLastShownOnEach) {
    if (!world->mounted)
        GTEST_SKIP() << world->unmountedBecause;
    BoxAnswerer boxes;
    TDriveComboBox& drives = *form_->DriveComboBox1;
    const auto indexOf = [&](const std::string& mp) {
        for (std::size_t i = 0; i < drives.Drives().size(); ++i)
            if (drives.Drives()[i].mountPoint == mp)
                return static_cast<int>(i);
        return -1;
    };
    const int volume = indexOf(world->volume), root = indexOf("/");
    ASSERT_GE(volume, 0);
    ASSERT_EQ(drives.Drive(), "/");

    drives.setCurrentIndex(volume);
    emit drives.activated(volume);
    expectShowing(world->volume);
    drives.setCurrentIndex(root);
    emit drives.activated(root);
    expectShowing(dir_);  // back where "/" was left

    // Typing a volume's own name in the selector goes to that drive, in any case; the list holds
    // only the world's drives.
    ASSERT_EQ(drives.Drives().size(), 2u);
    drives.setFocus();
    QTest::keyClicks(&drives, QStringLiteral("VOLUME"));
    EXPECT_EQ(drives.currentIndex(), volume);
    expectShowing(world->volume);
    // A path typed on from its start goes no further than the root.
    drives.setCurrentIndex(root);
    emit drives.activated(root);
    expectShowing(dir_);
    QTest::qWait(core::PrefixSearch::kResetMs + 50);
    QTest::keyClicks(&drives, QString::fromStdString(world->volume));
    EXPECT_EQ(drives.currentIndex(), root);
    expectShowing(dir_);
    for (const SeenBox& box : boxes.seen()) ADD_FAILURE() << box.text.toStdString();
    boxes.clear();
    drives.setCurrentIndex(root);
    emit drives.activated(root);
    expectShowing(dir_);

    // Walking into the volume through the folder list switches the selector with it.
    activateEntry(static_cast<int>(form_->DirectoryListBox1->Entries().currentIndex()) - 1);
    expectShowing(world->root.path());
    activateEntry(entryIndex("volume"));
    expectShowing(world->volume);
    EXPECT_EQ(drives.Drive(), world->volume);
    activateEntry(0);
    expectShowing("/");
    EXPECT_EQ(drives.Drive(), "/");
    for (const SeenBox& box : boxes.seen()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(WindowTest, AnUnmountedDriveFailsEachTimeItIsChosenAndTheSelectorShowsIt) {
    if (!world->mounted)
        GTEST_SKIP() << world->unmountedBecause;
    BoxAnswerer boxes;
    TDriveComboBox& drives = *form_->DriveComboBox1;
    int volume = -1;
    for (std::size_t i = 0; i < drives.Drives().size(); ++i)
        if (drives.Drives()[i].mountPoint == world->volume)
            volume = static_cast<int>(i);
    ASSERT_GE(volume, 0);
    ASSERT_EQ(umount2(world->volume.c_str(), MNT_DETACH), 0);
    world->mounted = false;
    world->unmountedBecause = "the second drive was unmounted by an earlier test";

    drives.setCurrentIndex(volume);
    emit drives.activated(volume);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "I/O error 123.");  // no medium
    EXPECT_EQ(drives.Drive(), world->volume);           // the selector shows the drive that failed
    EXPECT_EQ(drives.currentIndex(), volume);
    expectShowing(dir_);

    // Choosing it again tries again, and fails again.
    emit drives.activated(volume);
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].text, "I/O error 123.");
    expectShowing(dir_);

    // Choosing the drive of the folder on show changes nothing and raises nothing.
    drives.setCurrentIndex(0);
    emit drives.activated(0);
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(drives.Drive(), "/");
    expectShowing(dir_);

    // Once it is back, choosing it enters it.
    ASSERT_EQ(mount("launch-test", world->volume.c_str(), "tmpfs", 0, "size=4m"), 0);
    world->mounted = true;
    emit drives.activated(volume);
    EXPECT_EQ(boxes.seen().size(), 2u);
    expectShowing(world->volume);
    EXPECT_EQ(drives.Drive(), world->volume);
}
