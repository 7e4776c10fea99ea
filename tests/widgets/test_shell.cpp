// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QTest>
#include <cerrno>
#include <stdexcept>

#include "application.h"
#include "busycursor.h"
#include "button.h"
#include "errors.h"
#include "form.h"
#include "messagebox.h"
#include "support/boxes.h"
#include "support/wait.h"

namespace {

// A form whose handler fails, bound by name like the program's own.
class FailingForm : public TForm {
    Q_OBJECT
  public:
    explicit FailingForm(const char* handler) : TForm(nullptr) {
        Publish("Boom", &FailingForm::Boom);
        Button1 = new TButton(this);
        Button1->setObjectName("Button1");
        Button1->setProperty("OnClick", QString::fromLatin1(handler));
        Loaded();
        show();
    }
    TButton* Button1;
    int clicks = 0;

    void Boom(TObject* /*Sender*/) {
        ++clicks;
        throw sys::EInOutError(EACCES);
    }
};

// A control whose own event handling fails, outside any component's guard.
class FailingWidget : public QWidget {
  protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("Key handling failed!"); }
};

}  // namespace

TEST(ErrorBox, AnExceptionFromAHandlerIsShownOnceAndTheLoopGoesOn) {
    BoxAnswerer boxes;
    FailingForm form("Boom");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "File access denied.");
    EXPECT_EQ(boxes.seen()[0].caption, QString::fromStdString(Application->Title()));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.seen()[0].applicationModal);

    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(form.clicks, 2);
    EXPECT_EQ(boxes.seen().size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return later; }));
    form.AllowClose();
}

TEST(ErrorBox, AnExceptionEscapingAnyEventIsCaughtAtTheApplication) {
    BoxAnswerer boxes;
    FailingWidget w;
    w.show();
    QTest::keyClick(&w, Qt::Key_A);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Key handling failed!");  // "!" is below "."
}

// The error box is owned by the active window, which can go away while the box is up (a
// non-modal report closed meanwhile): the box goes with it, and the call returns no answer.
TEST(ErrorBox, OutlivesItsOwnerGoingAwayWhileItIsUp) {
    auto owner = std::make_unique<QWidget>();
    owner->show();
    QTimer::singleShot(50, [&] { owner.reset(); });
    EXPECT_EQ(sys::MessageBox(owner.get(), "Gone.", "Launch", sys::MB_OK | sys::MB_ICONERROR), 0);
    EXPECT_EQ(owner, nullptr);
}

TEST(FormDefinition, AHandlerThatDoesNotExistFailsTheConstruction) {
    EXPECT_THROW(FailingForm("Missing"), std::runtime_error);
}

TEST(BusyCursor, IsShownOnlyOnceEngagedAndAlwaysPutBack) {
    {
        BusyCursor idle;  // a short fill never engages it
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        BusyCursor busy;
        busy.engage();
        busy.engage();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw sys::EInOutError(EIO);  // the fill fails half-way
    } catch (const sys::EInOutError&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

#include "test_shell.moc"
