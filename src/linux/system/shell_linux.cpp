// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <memory>

#include "descriptors.h"
#include "errors.h"
#include "messagebox.h"
#include "shell.h"

namespace sys {

namespace {

constexpr int kDescriptorsToOpen = 32;

template <class T>
struct GObjectDeleter {
    void operator()(T* p) const { g_object_unref(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// The shell's own words, in the user's language where a translation is installed. The reasons
// come from GLib, in the language of the C library's message locale: where that locale is not
// set up (the plain "C" one), GLib speaks English, and so do these words, so that a report is
// in one language.
QString shellText(const char* text) {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        return QString::fromUtf8(text);
    return QCoreApplication::translate("sys::Shell", text);
}

// The shell's own report of a failed request, shown once the request's caller has returned.
void reportLater(QWidget* owner, const Path& file, const QString& reason) {
    QPointer<QWidget> guard(owner);
    const QString name = displayName(std::string_view(file).substr(file.rfind('/') + 1));
    QTimer::singleShot(0, [guard, name, reason] {
        auto* box = new CaptionedBox(
            QMessageBox::Warning, name,
            shellText(QT_TRANSLATE_NOOP("sys::Shell", "Could not open \"%1\".")).arg(name) +
                QLatin1Char('\n') + reason,
            QMessageBox::Ok, guard.data());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
}

QString messageOf(const GError* e) {
    return e ? QString::fromUtf8(e->message) : QString();
}

int runProgram(QWidget* owner, const Path& file, const char* directory) {
    std::array<char*, 2> argv{const_cast<char*>(file.c_str()), nullptr};
    GError* raw = nullptr;
    // Without a child pid to hand back, GLib starts the program through an intermediate child
    // that it reaps itself, so the program never becomes our zombie.
    const gboolean ok = g_spawn_async(directory && *directory ? directory : nullptr, argv.data(),
                                      nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &raw);
    GErrorPtr error(raw);
    if (!ok) {
        reportLater(owner, file, messageOf(error.get()));
        return 2;
    }
    return 42;
}

int openDocument(QWidget* owner, const Path& file) {
    GPtr<GFile> gfile(g_file_new_for_path(file.c_str()));
    GError* raw = nullptr;
    GPtr<GFileInfo> info(g_file_query_info(gfile.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                           G_FILE_QUERY_INFO_NONE, nullptr, &raw));
    GErrorPtr error(raw);
    if (!info) {
        reportLater(owner, file, messageOf(error.get()));
        return 2;
    }
    const char* type = g_file_info_get_content_type(info.get());
    GPtr<GAppInfo> app(type ? g_app_info_get_default_for_type(type, FALSE) : nullptr);
    if (!app) {
        std::unique_ptr<gchar, decltype(&g_free)> description(
            type ? g_content_type_get_description(type) : nullptr, &g_free);
        reportLater(owner, file,
                    shellText(QT_TRANSLATE_NOOP("sys::Shell",
                                                "No application is set to open files of the "
                                                "type %1."))
                        .arg(description ? QString::fromUtf8(description.get())
                                         : shellText(QT_TRANSLATE_NOOP("sys::Shell", "unknown"))));
        return 31;  // no association
    }
    GList files{gfile.get(), nullptr, nullptr};
    GPtr<GAppLaunchContext> context(g_app_launch_context_new());
    raw = nullptr;
    const gboolean ok = g_app_info_launch(app.get(), &files, context.get(), &raw);
    error.reset(raw);
    if (!ok) {
        reportLater(owner, file, messageOf(error.get()));
        return 2;
    }
    return 42;
}

}  // namespace

bool isProgram(const Path& file) {
    if (access(file.c_str(), X_OK) != 0)
        return false;
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE))
        raiseError(errno);  // not known, so not guessed: a program is never opened as a document
    if (fd < 0)
        return false;
    struct stat st {};
    std::array<char, 4> head{};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t n = regular ? read(fd, head.data(), head.size()) : 0;
    close(fd);
    if (n >= 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        return true;
    return n >= 2 && head[0] == '#' && head[1] == '!';
}

int ShellExecute(WindowHandle owner, const char* operation, const Path& file,
                 const char* parameters, const char* directory, int /*showCmd*/) {
    if (operation || parameters || file.empty() || file.find('\0') != Path::npos)
        return 0;
    // GLib aborts, and GIO reports the wrong reasons, when descriptors run out under it.
    requireDescriptors(kDescriptorsToOpen);
    if (isProgram(file))
        return runProgram(owner, file, directory);
    return openDocument(owner, file);
}

}  // namespace sys
