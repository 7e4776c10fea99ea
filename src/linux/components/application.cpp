// SPDX-License-Identifier: MIT
#include "application.h"

#include <unistd.h>

#include <QImage>
#include <QPixmap>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "core/title.h"
#include "descriptors.h"
#include "desktop.h"
#include "errors.h"
#include "folders.h"
#include "form.h"
#include "messagebox.h"
#include "resourceicon.h"
#include "textrules.h"

TApplication* Application = nullptr;

namespace {

// Why the start folder was left, once it has been settled.
std::optional<int>& startFolderSettled() {
    static std::optional<int> why;
    return why;
}

std::string executablePath() {
    std::array<char, 4096> buf{};
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

void TApplication::SettleStartFolder() {
    if (startFolderSettled())
        return;
    sys::holdDescriptorReserve();
    // Before anything looks at the current folder: a start folder that cannot be read back is
    // left for the nearest one that can, and the reason is told once the window shows.
    startFolderSettled() = sys::settleStartFolder();
    // A form's folder list first reads the start folder with the files of its file list: read
    // ahead, the worker lists it while the toolkit starts.
    try {
        sys::readAhead(sys::currentFolder(), sys::ReadRequest{});
    } catch (const sys::EInOutError&) {
        // No folder to name: the form's lists find that out themselves.
    }
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(core::applicationTitle(executablePath(), core::PathStyle::Posix, sys::textRules())) {
    Application = this;
    SettleStartFolder();
    startError_ = *startFolderSettled();
    joinDesktop(*this);
    // One id names the program to the desktop: the X11 class, the Wayland app id, the entry.
    setApplicationName(QStringLiteral(LAUNCH_APP_ID));
    setDesktopFileName(QStringLiteral(LAUNCH_APP_ID));
    // Decoded from the resource's own strings: given as a file name, the icon's type would be
    // looked up by image plugins, the MIME database and a stat of ":/MAINICON" in the current
    // folder.
    setWindowIcon(xpmResourceIcon(QStringLiteral(":/MAINICON")));
    // The main form's closing ends the program, not the last window's.
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::commitDataRequest, this, &TApplication::commitData);
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
}

void TApplication::Initialize() {
    sys::takeReadAhead();
}

void TApplication::adopt(std::unique_ptr<TForm> form) {
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (!mainForm_)
        return;
    if (startError_ != 0)
        QTimer::singleShot(0, this, [this] { ShowException(sys::errorText(startError_)); });
    exec();
}

// Ends the loop directly: quit() would first ask every window to close.
void TApplication::Terminate() {
    exit(0);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void reportEscaped(std::exception_ptr error) {
    if (Application)
        Application->HandleException(std::move(error));
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const sys::EAbort&) {
        // Given up because the program is ending: nothing to say.
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Exception");
    }
}

void TApplication::ShowException(const std::string& message) {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QWidget* owner = activeWindow() ? activeWindow() : mainForm_;
    sys::MessageBox(owner, core::errorBoxText(message), title_,
                    sys::MB_OK | sys::MB_ICONERROR | sys::MB_TASKMODAL);
}

// The desktop session is ending: the main form's close query decides whether it may. On Yes
// the session goes on, and when it ends the program ends with it without asking again.
void TApplication::commitData(QSessionManager& manager) {
    if (!mainForm_ || sessionEnding_ || !manager.allowsInteraction())
        return;
    if (!mainForm_->CloseQuery()) {
        manager.cancel();
        return;
    }
    sessionEnding_ = true;
    mainForm_->AllowClose();
    manager.release();
}
