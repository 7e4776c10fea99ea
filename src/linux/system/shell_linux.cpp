// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>

#include "descriptors.h"
#include "errors.h"
#include "folders.h"
#include "messagebox.h"
#include "shell.h"

namespace sys {

namespace {

constexpr int kDescriptorsToOpen = 32;

// GIO, loaded on the first open request rather than with the program: it and the libraries it
// brings (GObject, libmount, libselinux, libblkid, libffi) cost a start-up that shows a window a
// few milliseconds, and most starts never open a file. GLib itself is loaded with Qt.
struct Gio {
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_content_type_guess) contentTypeGuess = nullptr;
    decltype(&g_content_type_get_description) contentTypeDescription = nullptr;
    decltype(&g_app_info_get_default_for_type) defaultForType = nullptr;
    decltype(&g_file_new_for_path) fileForPath = nullptr;
    decltype(&g_app_launch_context_new) launchContext = nullptr;
    decltype(&g_app_info_launch) launch = nullptr;
    std::string error;  // why it could not be loaded; empty when it was
};

template <class F>
void take(void* library, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function && error.empty())
        error = std::string("GIO has no ") + name;
}

const Gio& gio() {
    static const Gio loaded = [] {
        Gio g;
        // Kept for the life of the process: GIO's types and caches live in it.
        void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) {
            const char* why = dlerror();
            g.error = why ? why : "libgio-2.0.so.0 cannot be loaded";
            return g;
        }
        take(library, "g_object_unref", g.objectUnref, g.error);
        take(library, "g_content_type_guess", g.contentTypeGuess, g.error);
        take(library, "g_content_type_get_description", g.contentTypeDescription, g.error);
        take(library, "g_app_info_get_default_for_type", g.defaultForType, g.error);
        take(library, "g_file_new_for_path", g.fileForPath, g.error);
        take(library, "g_app_launch_context_new", g.launchContext, g.error);
        take(library, "g_app_info_launch", g.launch, g.error);
        return g;
    }();
    return loaded;
}

template <class T>
struct GObjectDeleter {
    void operator()(T* p) const { gio().objectUnref(p); }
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

// The interpreter a script's "#!" line names (from its first bytes, as read by the worker), when
// that program does not exist: the kernel then fails the start with "No such file or directory",
// though the script is there. Empty otherwise, and when that cannot be found out.
Path missingInterpreter(const std::string& head) {
    if (head.size() < 2 || head[0] != '#' || head[1] != '!')
        return {};
    std::string_view line(head);
    line = line.substr(2, 254);  // as much of the line as the kernel reads
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t\n", begin);
    const Path interpreter(line.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (interpreter.empty() || interpreter.find('\0') != Path::npos)
        return {};
    try {
        return inspectFile(interpreter).statError == ENOENT ? interpreter : Path();
    } catch (const std::exception&) {
        return {};  // its volume does not answer: GLib's reason stands
    }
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

// GLib's own words (its translation in the C library's message locale), the file named as it is
// drawn.
QString glibText(const char* format, const Path& file, int err) {
    const QByteArray name = displayName(file).toUtf8();
    std::unique_ptr<gchar, decltype(&g_free)> text(
        g_strdup_printf(g_dgettext("glib20", format), name.constData(), g_strerror(err)), &g_free);
    return QString::fromUtf8(text.get());
}

int runProgram(QWidget* owner, const Path& file, const char* directory, const FileFacts& facts) {
    const int err = startProgram(file, directory ? Path(directory) : Path());
    if (err != 0) {
        const Path interpreter = err == ENOENT ? missingInterpreter(facts.head) : Path();
        reportLater(
            owner, file,
            interpreter.empty()
                ? glibText("Failed to execute child process \u201c%s\u201d (%s)", file, err)
                : shellText(QT_TRANSLATE_NOOP("sys::Shell",
                                              "The interpreter \"%1\" named on its first line does "
                                              "not exist."))
                      .arg(displayName(interpreter)));
        return 2;
    }
    return 42;
}

bool isProgramByFacts(const FileFacts& f) {
    if (!f.executable || f.statError != 0 || f.openError != 0 || !S_ISREG(f.mode))
        return false;
    const std::string& h = f.head;
    if (h.size() >= 4 && h[0] == '\x7f' && h[1] == 'E' && h[2] == 'L' && h[3] == 'F')
        return true;
    return h.size() >= 2 && h[0] == '#' && h[1] == '!';
}

// The content type the way GIO tells it for a local file, from facts read in the worker: the
// kind of file, then the name, then the first bytes when the name leaves it uncertain.
std::unique_ptr<gchar, decltype(&g_free)> contentTypeOf(const Path& file, const FileFacts& f) {
    const auto own = [](const char* t) {
        return std::unique_ptr<gchar, decltype(&g_free)>(g_strdup(t), &g_free);
    };
    if (S_ISDIR(f.mode))
        return own("inode/directory");
    if (S_ISCHR(f.mode))
        return own("inode/chardevice");
    if (S_ISBLK(f.mode))
        return own("inode/blockdevice");
    if (S_ISFIFO(f.mode))
        return own("inode/fifo");
    if (S_ISSOCK(f.mode))
        return own("inode/socket");
    if (S_ISREG(f.mode) && f.size == 0)
        return own("application/x-zerosize");
    const std::string name = file.substr(file.rfind('/') + 1);
    gboolean uncertain = FALSE;
    std::unique_ptr<gchar, decltype(&g_free)> type(
        gio().contentTypeGuess(name.c_str(), nullptr, 0, &uncertain), &g_free);
    if (uncertain && !f.head.empty())
        type.reset(gio().contentTypeGuess(
            name.c_str(), reinterpret_cast<const guchar*>(f.head.data()), f.head.size(), nullptr));
    return type;
}

int openDocument(QWidget* owner, const Path& file, const FileFacts& facts) {
    if (facts.statError != 0) {  // as GIO says it cannot look the file up
        reportLater(owner, file,
                    glibText("Error when getting information for file \u201c%s\u201d: %s", file,
                             facts.statError));
        return 2;
    }
    if (!gio().error.empty()) {
        reportLater(owner, file, QString::fromStdString(gio().error));
        return 2;
    }
    const auto type = contentTypeOf(file, facts);
    GPtr<GAppInfo> app(type ? gio().defaultForType(type.get(), FALSE) : nullptr);
    if (!app) {
        std::unique_ptr<gchar, decltype(&g_free)> description(
            type ? gio().contentTypeDescription(type.get()) : nullptr, &g_free);
        reportLater(owner, file,
                    shellText(QT_TRANSLATE_NOOP("sys::Shell",
                                                "No application is set to open files of the "
                                                "type %1."))
                        .arg(description ? QString::fromUtf8(description.get())
                                         : shellText(QT_TRANSLATE_NOOP("sys::Shell", "unknown"))));
        return 31;  // no association
    }
    GPtr<GFile> gfile(gio().fileForPath(file.c_str()));
    GList files{gfile.get(), nullptr, nullptr};
    GPtr<GAppLaunchContext> context(gio().launchContext());
    GError* raw = nullptr;
    const gboolean ok = gio().launch(app.get(), &files, context.get(), &raw);
    GErrorPtr error(raw);
    if (!ok) {
        reportLater(owner, file, messageOf(error.get()));
        return 2;
    }
    return 42;
}

}  // namespace

bool isProgram(const Path& file) {
    const FileFacts facts = inspectFile(file);
    if (facts.openError == EMFILE || facts.openError == ENFILE)
        raiseError(facts.openError);  // not known, so not guessed
    return isProgramByFacts(facts);
}

int ShellExecute(WindowHandle owner, const char* operation, const Path& file,
                 const char* parameters, const char* directory, int /*showCmd*/) {
    if (operation || parameters || file.empty() || file.find('\0') != Path::npos)
        return 0;
    // GLib aborts, and GIO reports the wrong reasons, when descriptors run out under it.
    requireDescriptors(kDescriptorsToOpen);
    const ReasonsInLanguageOfWords language;
    // Every look at the file is a job of a worker, under its deadline: a volume that does not
    // answer raises the timeout error, and the window goes on drawing meanwhile.
    const FileFacts facts = inspectFile(file);
    if (facts.openError == EMFILE || facts.openError == ENFILE)
        raiseError(facts.openError);  // a program is never opened as a document by a guess
    if (facts.moved) {
        reportLater(owner, file,
                    shellText(QT_TRANSLATE_NOOP("sys::Shell",
                                                "The folder on show is no longer at its path: "
                                                "it was moved or replaced.")));
        return 2;
    }
    if (isProgramByFacts(facts))
        return runProgram(owner, file, directory, facts);
    return openDocument(owner, file, facts);
}

}  // namespace sys
