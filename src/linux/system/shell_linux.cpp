// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>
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

// The shell's own words, in the user's language where the program carries a translation into it
// (it does for every language of Qt's own base catalogue, so the box's buttons agree).
QString shellText(const char* text) {
    return QCoreApplication::translate("sys::Shell", text);
}

// While it lives, GLib's reasons on this thread are in the language of the shell's words: where
// those are not translated, they are English, and so GLib must speak English too (its messages
// locale is made "C" for this thread alone; everything else of the locale stays).
class ReasonsInLanguageOfWords {
  public:
    ReasonsInLanguageOfWords() {
        const char* probe = QT_TRANSLATE_NOOP("sys::Shell", "Could not open \"%1\".");
        if (shellText(probe) != QLatin1String(probe))
            return;
        base_ = duplocale(LC_GLOBAL_LOCALE);
        if (base_ == locale_t(nullptr))
            return;
        english_ = newlocale(LC_MESSAGES_MASK, "C", base_);
        if (english_ == locale_t(nullptr)) {
            freelocale(base_);
            return;
        }
        base_ = locale_t(nullptr);  // newlocale took it over
        previous_ = uselocale(english_);
    }
    ~ReasonsInLanguageOfWords() {
        if (english_ == locale_t(nullptr))
            return;
        uselocale(previous_);
        freelocale(english_);
    }
    ReasonsInLanguageOfWords(const ReasonsInLanguageOfWords&) = delete;
    ReasonsInLanguageOfWords& operator=(const ReasonsInLanguageOfWords&) = delete;

  private:
    locale_t base_ = locale_t(nullptr);
    locale_t english_ = locale_t(nullptr);
    locale_t previous_ = locale_t(nullptr);
};

// The interpreter a script's "#!" line names, when that program does not exist (the kernel then
// fails the start with "No such file or directory", though the script is there); else empty.
Path missingInterpreter(const Path& script) {
    const int fd = open(script.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    std::array<char, 256> head{};  // as much of the line as the kernel reads
    const ssize_t n = read(fd, head.data(), head.size());
    close(fd);
    if (n < 2 || head[0] != '#' || head[1] != '!')
        return {};
    const std::string_view line(head.data() + 2, static_cast<std::size_t>(n) - 2);
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t\n", begin);
    const Path interpreter(line.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (interpreter.empty() || interpreter.find('\0') != Path::npos)
        return {};
    struct stat st {};
    return stat(interpreter.c_str(), &st) != 0 && errno == ENOENT ? interpreter : Path();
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
        const Path interpreter = g_error_matches(error.get(), G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT)
                                     ? missingInterpreter(file)
                                     : Path();
        reportLater(
            owner, file,
            interpreter.empty()
                ? messageOf(error.get())
                : shellText(QT_TRANSLATE_NOOP("sys::Shell",
                                              "The interpreter \"%1\" named on its first line does "
                                              "not exist."))
                      .arg(displayName(interpreter)));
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
    const ReasonsInLanguageOfWords language;
    if (isProgram(file))
        return runProgram(owner, file, directory);
    return openDocument(owner, file);
}

}  // namespace sys
