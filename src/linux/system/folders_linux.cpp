// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "collation.h"
#include "core/filerules.h"
#include "descriptors.h"
#include "drives.h"
#include "errors.h"
#include "folders.h"

namespace sys {

namespace {

constexpr int kDeadlineMs = 5000;
constexpr int kBusyAfterMs = 100;

// Records the worker writes: a type byte, the text, a NUL.
constexpr char kFile = 'F';
constexpr char kFolder = 'D';
constexpr char kVolumeType = 'T';  // statfs f_type, in decimal
constexpr char kDevice = 'V';      // the folder's st_dev, in decimal
constexpr char kEntered = 'N';     // the process's current folder has changed
constexpr char kPath = 'P';        // the folder read back
constexpr char kExists = 'X';      // "1" or "0"
constexpr char kError = 'E';       // errno, in decimal
constexpr char kDone = 'K';

struct Job {
    Path path;
    bool enter = false;     // change the process's current folder (shared with the worker)
    bool check = false;     // enter it in a worker's own copy of the current folder only
    bool readBack = false;  // report the folder entered as the system names it
    bool files = false;
    bool folders = false;
    bool volumeType = false;
    bool existsOnly = false;
};

// A job as the worker receives it: a byte of flags, the path, a NUL.
enum : unsigned char {
    kEnter = 1,
    kCheck = 2,
    kReadBack = 4,
    kFiles = 8,
    kFolders = 16,
    kType = 32,
    kExistsOnly = 64
};

// ---- The worker: a child process cloned from a threaded one, so nothing but system calls
// (no allocation, no locks) runs in it. ----

char outBuffer[1 << 16];
alignas(dirent64) char direntBuffer[1 << 16];

class Out {
  public:
    explicit Out(int fd) : fd_(fd) {}
    void put(char type, const char* text, std::size_t n) {
        if (used_ + n + 2 > sizeof outBuffer)
            flush();
        outBuffer[used_++] = type;
        std::memcpy(outBuffer + used_, text, n);
        used_ += n;
        outBuffer[used_++] = '\0';
    }
    void put(char type, const char* text) { put(type, text, std::strlen(text)); }
    void putNumber(char type, unsigned long long v) {
        char digits[24];
        std::size_t n = sizeof digits;
        do {
            digits[--n] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        put(type, digits + n, sizeof digits - n);
    }
    void flush() {
        std::size_t off = 0;
        while (off < used_) {
            const ssize_t w = write(fd_, outBuffer + off, used_ - off);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                _exit(1);  // nobody is listening any more
            off += static_cast<std::size_t>(w);
        }
        used_ = 0;
    }
    void finish(char type, unsigned long long value) {
        putNumber(type, value);
        flush();
    }

  private:
    int fd_;
    std::size_t used_ = 0;
};

void listInWorker(Out& out, int dirfd, unsigned char job) {
    while (true) {
        const long n = syscall(SYS_getdents64, dirfd, direntBuffer, sizeof direntBuffer);
        if (n <= 0)
            return;
        for (long off = 0; off < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(direntBuffer + off);
            off += e->d_reclen;
            const char* name = e->d_name;
            if (name[0] == '.')
                continue;  // hidden, "." and ".."
            unsigned char type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                if (fstatat(dirfd, name, &st, 0) != 0)
                    continue;  // dangling, a loop, or gone
                type = static_cast<unsigned char>(IFTODT(st.st_mode));
            }
            if (type == DT_REG && (job & kFiles))
                out.put(kFile, name);
            else if (type == DT_DIR && (job & kFolders))
                out.put(kFolder, name);
        }
    }
}

void work(Out& out, const char* path, unsigned char job) {
    if (job & kExistsOnly) {
        struct stat st {};
        out.put(kExists, stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? "1" : "0");
        return out.finish(kDone, 0);
    }
    int dirfd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool readable = dirfd >= 0;
    if (dirfd < 0 && errno == EACCES)  // may be entered, not read
        dirfd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return out.finish(kError, static_cast<unsigned long long>(errno));
    if (job & kType) {
        struct statfs fs {};
        if (fstatfs(dirfd, &fs) == 0)
            out.putNumber(kVolumeType, static_cast<unsigned long long>(fs.f_type));
        struct stat st {};
        if (fstat(dirfd, &st) == 0)
            out.putNumber(kDevice, static_cast<unsigned long long>(st.st_dev));
    }
    if (readable && (job & (kFiles | kFolders)))
        listInWorker(out, dirfd, job);
    if (job & (kEnter | kCheck)) {
        if (fchdir(dirfd) != 0) {
            const int err = errno;
            close(dirfd);
            return out.finish(kError, static_cast<unsigned long long>(err));
        }
        if (job & kEnter)
            out.put(kEntered, "");
    }
    close(dirfd);
    if (job & kReadBack) {
        if (!getcwd(direntBuffer, sizeof direntBuffer))
            return out.finish(kError, static_cast<unsigned long long>(errno));
        out.put(kPath, direntBuffer);
    }
    out.finish(kDone, 0);
}

char jobBuffer[PATH_MAX + 2];

// Takes jobs until the program closes its end.
[[noreturn]] void serve(int fd) {
    Out out(fd);
    std::size_t have = 0;
    while (true) {
        const void* nul = have ? std::memchr(jobBuffer, '\0', have) : nullptr;
        if (!nul) {
            if (have == sizeof jobBuffer)
                _exit(1);
            const ssize_t got = read(fd, jobBuffer + have, sizeof jobBuffer - have);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                _exit(0);
            have += static_cast<std::size_t>(got);
            continue;
        }
        const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nul) - jobBuffer);
        work(out, jobBuffer + 1, static_cast<unsigned char>(jobBuffer[0]));
        std::memmove(jobBuffer, jobBuffer + len + 1, have - len - 1);
        have -= len + 1;
    }
}

// ---- The waiting side. ----

// Reads the worker's records as they come.
struct Reply {
    FolderRead* read = nullptr;
    std::unique_ptr<SortWhileFilling> fileOrder, folderOrder;
    const ReadRequest* request = nullptr;
    bool allFiles = true;
    std::string partial;
    int error = 0;
    unsigned long long volumeType = 0;
    bool entered = false;
    bool done = false;
    bool exists = false;
    bool eof = false;

    void record(char type, std::string_view text) {
        switch (type) {
            case kFile:
                if (!read || !(allFiles || core::matchesMask(text, request->mask)))
                    return;
                read->files.add(text);
                if (read->files.size() == 101 && request->onMany)
                    request->onMany();
                return;
            case kFolder:
                if (read)
                    read->folders.add(text);
                return;
            case kVolumeType:
                volumeType = std::strtoull(std::string(text).c_str(), nullptr, 10);
                if (read)
                    read->caseFlags = caseFlagsFor(volumeType, {});
                return;
            case kDevice:
                // The FAT family shares one type; only the mount table tells msdos from vfat.
                if (read && volumeType == MSDOS_SUPER_MAGIC) {
                    const auto dev =
                        static_cast<dev_t>(std::strtoull(std::string(text).c_str(), nullptr, 10));
                    read->caseFlags =
                        caseFlagsFor(volumeType, fsTypeOfDevice(major(dev), minor(dev)));
                }
                return;
            case kEntered:
                entered = true;
                return;
            case kPath:
                if (read)
                    read->folder = Path(text);
                return;
            case kExists:
                exists = text == "1";
                return;
            case kError:
                error = static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
                done = true;
                return;
            case kDone:
                done = true;
                return;
            default:
                return;
        }
    }
    void feed(const char* data, std::size_t n) {
        if (!partial.empty()) {
            const void* nul = std::memchr(data, '\0', n);
            if (!nul) {
                partial.append(data, n);
                return;
            }
            const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
            partial.append(data, len);
            record(partial[0], std::string_view(partial).substr(1));
            partial.clear();
            data += len + 1;
            n -= len + 1;
        }
        while (n > 0) {
            const void* nul = std::memchr(data, '\0', n);
            if (!nul) {
                partial.assign(data, n);
                return;
            }
            const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
            if (len > 0)
                record(data[0], std::string_view(data + 1, len - 1));
            data += len + 1;
            n -= len + 1;
        }
    }
    // Reads what is there; true once the job is answered or the worker has gone.
    bool drain(int fd) {
        static char buf[1 << 18];  // read on the GUI thread only
        while (true) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got > 0) {
                feed(buf, static_cast<std::size_t>(got));
                if (fileOrder) {
                    fileOrder->more();
                    folderOrder->more();
                }
                if (done)
                    return true;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno == EAGAIN)
                return false;
            eof = true;
            return true;
        }
    }
};

// The folder the program last entered: where a worker that finished late puts the process back.
Path& folderOnShow() {
    static Path p;
    return p;
}

// A worker process and the program's end of its socket.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
};

// A worker given up on, still running its job.
struct Stuck {
    Worker worker;
    Reply reply;
    QPointer<QSocketNotifier> notifier;
};
std::map<std::string, std::unique_ptr<Stuck>>& stuckWorkers() {
    static std::map<std::string, std::unique_ptr<Stuck>> m;
    return m;
}
std::vector<pid_t>& unreaped() {
    static std::vector<pid_t> v;
    return v;
}

void reap() {
    auto& pids = unreaped();
    for (std::size_t i = 0; i < pids.size();) {
        if (waitpid(pids[i], nullptr, WNOHANG | __WALL) != 0) {
            pids[i] = pids.back();
            pids.pop_back();
        } else {
            ++i;
        }
    }
}

// Lets a worker go: it ends once it has read the end of its jobs.
void retire(Worker& w) {
    if (w.fd >= 0)
        close(w.fd);
    if (w.pid > 0)
        unreaped().push_back(w.pid);
    w = Worker{};
}

// Starts a worker. One that shares the process's current folder changes it for the program.
Worker startWorker(bool shareFolder) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        raiseError(errno);
    const int size = 1 << 20;
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // No exit signal: nothing else in the process hears of this child; it is reaped here.
    const long pid = syscall(SYS_clone, static_cast<unsigned long>(shareFolder ? CLONE_FS : 0),
                             nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
        int fd = sv[1];
        if (fd != 3)
            fd = dup2(fd, 3);
        syscall(SYS_close_range, 4u, ~0u, 0u);  // descriptors of the program stay its own
        serve(fd);
    }
    const int err = errno;
    close(sv[1]);
    if (pid < 0) {
        close(sv[0]);
        raiseError(err);
    }
    fcntl(sv[0], F_SETFL, O_NONBLOCK);
    return Worker{static_cast<pid_t>(pid), sv[0]};
}

// The worker that takes the jobs, started when first needed and again after one is given up.
Worker& sharedWorker() {
    static Worker w;
    return w;
}

void runJob(const Job& job, Reply& reply);

void restoreFolderOnShow() {
    if (folderOnShow().empty())
        return;
    Job back;
    back.path = folderOnShow();
    back.enter = true;
    Reply r;
    try {
        runJob(back, r);
    } catch (const std::exception&) {
        // The folder on show cannot be entered either: the process stays where it is.
    }
}

// In a child forked from the program, the workers are the parent's: they share the parent's
// current folder and answer the parent. The child forgets them and starts its own.
void forgetWorkersOfParent() {
    static pid_t owner = getpid();
    if (owner == getpid())
        return;
    owner = getpid();
    for (auto& [volume, s] : stuckWorkers()) {
        close(s->worker.fd);
        s->worker = Worker{};
    }
    stuckWorkers().clear();
    unreaped().clear();
    if (sharedWorker().fd >= 0)
        close(sharedWorker().fd);
    sharedWorker() = Worker{};
}

// Drops the workers that have finished; when one of them changed the process's current folder
// after it had been given up, the folder on show is entered again.
void collectFinished() {
    bool moved = false;
    auto& stuck = stuckWorkers();
    for (auto it = stuck.begin(); it != stuck.end();) {
        Stuck& s = *it->second;
        if (!s.reply.drain(s.worker.fd)) {
            ++it;
            continue;
        }
        moved = moved || s.reply.entered;
        if (s.notifier)
            s.notifier->deleteLater();
        retire(s.worker);
        it = stuck.erase(it);
    }
    reap();
    if (moved)
        restoreFolderOnShow();
}

// The mount point that holds a path, by the mount table now: one stuck worker per volume.
std::string volumeOf(const Path& path) {
    Path absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        char buf[PATH_MAX];
        absolute = joinPath(getcwd(buf, sizeof buf) ? buf : "/", path);
    }
    std::string best = "/";
    for (const MountEntry& m : parseMountInfo(readMountTable())) {
        const Path& mp = m.mountPoint;
        const bool holds = mp == "/" || absolute == mp ||
                           (absolute.size() > mp.size() &&
                            absolute.compare(0, mp.size(), mp) == 0 && absolute[mp.size()] == '/');
        if (holds && mp.size() > best.size())
            best = mp;
    }
    return best;
}

bool isInput(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// Passes no input to the windows that were open when the wait began, as a modal wait does; a
// window opened meanwhile (the close question) takes input as usual.
class InputBlock : public QObject {
  public:
    InputBlock() {
        for (QWidget* w : QApplication::topLevelWidgets()) windows_.insert(w);
        qApp->installEventFilter(this);
    }
    ~InputBlock() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isInput(event->type()) || !watched->isWidgetType())
            return false;
        return windows_.count(static_cast<QWidget*>(watched)->window()) > 0;
    }

  private:
    std::set<const QWidget*> windows_;
};

enum class Outcome { Done, TimedOut, Abandoned };

Outcome waitInLoop(int fd, Reply& reply) {
    QEventLoop loop;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        if (reply.drain(fd))
            loop.exit(1);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(2); });
    deadline.start(kDeadlineMs);
    bool busy = false;
    QTimer slow;
    slow.setSingleShot(true);
    QObject::connect(&slow, &QTimer::timeout, &loop, [&] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    });
    slow.start(kBusyAfterMs);
    InputBlock block;
    const int rc = reply.drain(fd) ? 1 : loop.exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    return rc == 1 ? Outcome::Done : rc == 2 ? Outcome::TimedOut : Outcome::Abandoned;
}

Outcome waitPolling(int fd, Reply& reply) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!reply.drain(fd)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return Outcome::TimedOut;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    return Outcome::Done;
}

bool sendJob(int fd, const std::string& request) {
    std::size_t off = 0;
    while (off < request.size()) {
        const ssize_t n = send(fd, request.data() + off, request.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, kDeadlineMs);
            continue;
        }
        if (n <= 0)
            return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

void runJob(const Job& job, Reply& reply) {
    if (job.path.find('\0') != Path::npos)
        raiseError(EINVAL);
    if (job.path.size() > PATH_MAX)
        raiseError(ENAMETOOLONG);
    forgetWorkersOfParent();
    collectFinished();
    const std::string volume = volumeOf(job.path);
    if (stuckWorkers().count(volume))
        raiseError(ETIMEDOUT);
    holdDescriptorReserve();

    std::string request(
        1, static_cast<char>((job.enter ? kEnter : 0) | (job.check ? kCheck : 0) |
                             (job.readBack ? kReadBack : 0) | (job.files ? kFiles : 0) |
                             (job.folders ? kFolders : 0) | (job.volumeType ? kType : 0) |
                             (job.existsOnly ? kExistsOnly : 0)));
    request += job.path;
    request += '\0';
    // A check must not move the program: it gets a worker with a current folder of its own.
    Worker own;
    Worker& worker = job.check ? own : sharedWorker();
    if (worker.pid < 0)
        worker = startWorker(!job.check);
    if (!sendJob(worker.fd, request)) {
        retire(worker);  // gone meanwhile: once more with a new one
        worker = startWorker(!job.check);
        if (!sendJob(worker.fd, request)) {
            retire(worker);
            raiseError(EIO);
        }
    }
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const Outcome outcome = gui ? waitInLoop(worker.fd, reply) : waitPolling(worker.fd, reply);
    if (outcome == Outcome::Done) {
        if (!reply.done)  // the worker died
            retire(worker);
        if (job.check)
            retire(worker);
        if (reply.error != 0 || !reply.done) {
            if (reply.entered)
                restoreFolderOnShow();  // entered, then failed to read it back: go back
            raiseError(reply.error != 0 ? reply.error : EIO);
        }
        return;
    }
    auto s = std::make_unique<Stuck>();
    s->worker = worker;
    worker = Worker{};  // the next job starts a new one
    s->reply.entered = reply.entered;
    s->reply.partial = reply.partial;
    if (gui) {
        s->notifier = new QSocketNotifier(s->worker.fd, QSocketNotifier::Read, qApp);
        QObject::connect(s->notifier, &QSocketNotifier::activated, qApp,
                         [] { QTimer::singleShot(0, qApp, [] { collectFinished(); }); });
    }
    stuckWorkers()[volume] = std::move(s);
    if (outcome == Outcome::Abandoned)
        throw EAbort();
    raiseError(ETIMEDOUT);
}

}  // namespace

Path currentFolder() {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd)
        raiseError(errno);
    return Path(cwd.get());
}

FolderRead readFolder(const Path& folder, const ReadRequest& request) {
    Job job;
    job.path = folder;
    job.enter = request.enter;
    job.readBack = request.enter;
    job.files = request.files;
    job.folders = request.folders;
    job.volumeType = true;
    FolderRead read;
    read.folder = folder;
    Reply reply;
    reply.read = &read;
    reply.request = &request;
    reply.allFiles = request.mask == "*.*" || request.mask == "*";
    reply.fileOrder = std::make_unique<SortWhileFilling>(read.files);
    reply.folderOrder = std::make_unique<SortWhileFilling>(read.folders);
    runJob(job, reply);
    reply.fileOrder->finish();
    reply.folderOrder->finish();
    if (request.enter)
        folderOnShow() = read.folder;
    return read;
}

void setCurrentFolder(const Path& folder) {
    ReadRequest request;
    request.files = request.folders = false;
    readFolder(folder, request);
}

bool folderExists(const Path& folder) {
    Job job;
    job.path = folder;
    job.existsOnly = true;
    Reply reply;
    try {
        runJob(job, reply);
    } catch (const EInOutError&) {
        return false;
    }
    return reply.exists;
}

void checkFolderEnterable(const Path& folder) {
    Job job;
    job.path = folder;
    job.check = true;
    Reply reply;
    runJob(job, reply);
}

NameTable listFiles(const Path& folder, std::string_view mask,
                    const std::function<void()>& onMany) {
    ReadRequest request;
    request.enter = false;
    request.folders = false;
    request.mask = mask;
    request.onMany = onMany;
    try {
        return readFolder(folder, request).files;
    } catch (const EInOutError&) {
        return {};
    }
}

NameTable listFolders(const Path& folder) {
    ReadRequest request;
    request.enter = false;
    request.files = false;
    try {
        return readFolder(folder, request).folders;
    } catch (const EInOutError&) {
        return {};
    }
}

namespace {

bool tryEnter(const Path& folder) {
    try {
        setCurrentFolder(folder);
        return true;
    } catch (const EInOutError&) {
        return false;
    }
}

}  // namespace

int settleStartFolder() {
    int why = 0;
    Path start;
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) {
        start = buf;
        try {
            setCurrentFolder(start);
            return 0;
        } catch (const EInOutError& e) {
            why = e.ErrorCode;
        }
    } else {
        why = errno;
        // A deleted folder still names where it was.
        const ssize_t n = readlink("/proc/self/cwd", buf, sizeof buf - 1);
        if (n > 0) {
            start.assign(buf, static_cast<std::size_t>(n));
            const std::string_view deleted = " (deleted)";
            if (start.size() > deleted.size() &&
                start.compare(start.size() - deleted.size(), deleted.size(), deleted) == 0)
                start.resize(start.size() - deleted.size());
        } else {
            // Deeper than a path can say: climb until the folder can be named again.
            for (int i = 0; i < PATH_MAX / 2; ++i) {
                Job up;
                up.path = "..";
                up.enter = true;
                Reply reply;
                try {
                    runJob(up, reply);
                } catch (const EInOutError&) {
                    break;
                }
                if (getcwd(buf, sizeof buf) && tryEnter(buf))
                    return why;
            }
        }
    }
    if (!start.empty() && start.front() == '/') {
        for (Path p = core::parentOf(start, core::PathStyle::Posix); p != "/";
             p = core::parentOf(p, core::PathStyle::Posix))
            if (tryEnter(p))
                return why;
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/' && tryEnter(home))
        return why;
    tryEnter("/");
    return why;
}

}  // namespace sys
