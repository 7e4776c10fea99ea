// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/mman.h>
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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "collation.h"
#include "core/filerules.h"
#include "descriptors.h"
#include "drives.h"
#include "errors.h"
#include "folders.h"

namespace sys {

namespace {

constexpr int kDeadlineMs = 5000;  // without any answer from the worker
constexpr int kBusyAfterMs = 100;
constexpr long kProgressMs = 250;  // a slow job sends what it has at least this often

// The program sends a job as a frame: [u32 length of the rest][u32 id][u32 flags][path], where a
// job that starts a program adds a NUL and its working folder after the path. The worker answers
// in frames [u32 length of the rest][u32 id] followed by records [u8 type][u16 length][bytes].
// Lengths are in the machine's own byte order: both ends are one program.
//
// A long answer (the names of a folder) comes through memory shared with the worker instead: it
// lays a frame in one of its slots and sends only [u32 kInSlot | slot]; the program takes the
// frame from there and gives the slot back, which spares the copies through the socket.
constexpr std::size_t kFrameHeader = 8;
constexpr std::size_t kSlots = 8;
constexpr std::size_t kSlotBytes = 1 << 16;    // a frame's most
constexpr std::size_t kInlineBytes = 4096;     // frames up to this go through the socket
constexpr std::uint32_t kInSlot = 0x80000000;  // never set in a frame's length

struct SharedSlots {
    std::uint32_t full[kSlots];  // 1 from when the worker lays a frame in it until it is taken
    alignas(64) char data[kSlots][kSlotBytes];
};

// Taken by both processes without locks: the worker may take none.
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);
std::atomic_ref<std::uint32_t> slotState(SharedSlots& s, std::size_t i) {
    return std::atomic_ref<std::uint32_t>(s.full[i]);
}

// Record types.
constexpr char kFile = 'F';
constexpr char kFolder = 'D';
constexpr char kVolumeType = 'T';  // statfs f_type, in decimal
constexpr char kDevice = 'V';      // the folder's st_dev, in decimal
constexpr char kEntered = 'N';     // the process's current folder has changed
constexpr char kPath = 'P';        // the folder read back
constexpr char kAlive = 'A';       // still working: nothing else to tell yet
constexpr char kMoved = 'M';       // the folder's path names another folder than the current one
constexpr char kExecutable = 'x';  // "1" or "0"
constexpr char kStatError = 'S';   // errno of looking the file up, in decimal
constexpr char kOpenError = 'O';   // errno of opening the file, in decimal
constexpr char kMode = 'm';        // st_mode, in decimal
constexpr char kSize = 's';        // st_size, in decimal
constexpr char kHead = 'H';        // the file's first bytes
constexpr char kExecError = 'R';   // errno of starting the program, in decimal
constexpr char kError = 'E';       // errno, in decimal; ends the job
constexpr char kDone = 'K';        // ends the job

struct Job {
    Path path;
    std::string directory;  // the working folder of a program started
    bool enter = false;     // change the process's current folder (shared with the worker)
    bool readBack = false;  // report the folder entered as the system names it
    bool files = false;
    bool folders = false;
    bool volumeType = false;
    bool currentOnly = false;  // only read back the current folder
    bool inspect = false;      // what the open operation needs to know of a file
    bool exec = false;         // start the file as a program
    bool here = false;         // the file's folder is the current one: open it through that
};

// Job flags.
constexpr std::uint32_t kEnter = 1;
constexpr std::uint32_t kReadBack = 4;
constexpr std::uint32_t kFiles = 8;
constexpr std::uint32_t kFolders = 16;
constexpr std::uint32_t kType = 32;
constexpr std::uint32_t kCurrentOnly = 128;
constexpr std::uint32_t kInspect = 256;
constexpr std::uint32_t kExec = 512;
constexpr std::uint32_t kHere = 1024;

// ---- The worker: a child process cloned from a threaded one, so nothing but system calls
// (no allocation, no locks) runs in it. ----

char outBuffer[kSlotBytes];
alignas(dirent64) char direntBuffer[1 << 16];

long nowMs() {
    timespec t{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
    return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class Out {
  public:
    Out(int fd, SharedSlots* shm) : fd_(fd), slots_(shm), buf_(shm ? shm->data[0] : outBuffer) {}
    void begin(std::uint32_t id) {
        id_ = id;
        used_ = kFrameHeader;
        last_ = nowMs();
    }
    void put(char type, const char* text, std::size_t n) {
        if (used_ + n + 3 > kSlotBytes)
            flush();
        buf_[used_++] = type;
        const auto len = static_cast<std::uint16_t>(n);
        std::memcpy(buf_ + used_, &len, sizeof len);
        used_ += sizeof len;
        std::memcpy(buf_ + used_, text, n);
        used_ += n;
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
    // Sends what is gathered once a while has passed since the last frame, so that a job that
    // is slow but going on is seen to be alive.
    void progress() {
        if (nowMs() - last_ < kProgressMs)
            return;
        if (used_ == kFrameHeader)
            put(kAlive, "", 0);
        flush();
    }
    void flush() {
        if (used_ == kFrameHeader)
            return;
        const auto len = static_cast<std::uint32_t>(used_ - 4);
        std::memcpy(buf_, &len, 4);
        std::memcpy(buf_ + 4, &id_, 4);
        if (slots_ && used_ > kInlineBytes) {
            slotState(*slots_, slot_).store(1, std::memory_order_release);
            const std::uint32_t notice = kInSlot | static_cast<std::uint32_t>(slot_);
            send(reinterpret_cast<const char*>(&notice), sizeof notice);
            slot_ = (slot_ + 1) % kSlots;
            waitForSlot();
            buf_ = slots_->data[slot_];
        } else {
            send(buf_, used_);
        }
        used_ = kFrameHeader;
        last_ = nowMs();
    }
    void finish(char type, unsigned long long value) {
        putNumber(type, value);
        flush();
    }

  private:
    void send(const char* bytes, std::size_t n) {
        std::size_t off = 0;
        while (off < n) {
            const ssize_t w = write(fd_, bytes + off, n - off);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                _exit(1);  // nobody is listening any more
            off += static_cast<std::size_t>(w);
        }
    }
    // Waits until the program has taken the frame last laid in the slot, unless it has gone.
    // While the slot is full the program has not taken the whole of this answer, so it sends
    // nothing: anything to read then is the end of its socket. (Once the slot is free, what
    // comes may be the next job, the answer having been taken meanwhile.)
    void waitForSlot() {
        std::atomic_ref<std::uint32_t> state = slotState(*slots_, slot_);
        while (state.load(std::memory_order_acquire) != 0) {
            const timespec wait{0, 100000000L};  // 100 ms
            syscall(SYS_futex, &slots_->full[slot_], FUTEX_WAIT, 1, &wait, nullptr, 0);
            if (state.load(std::memory_order_acquire) == 0)
                return;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) > 0)
                _exit(1);
        }
    }

    int fd_;
    SharedSlots* slots_;
    char* buf_;
    std::size_t slot_ = 0;
    std::uint32_t id_ = 0;
    std::size_t used_ = kFrameHeader;
    long last_ = 0;
};

void listInWorker(Out& out, int dirfd, std::uint32_t job) {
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
                out.progress();
            }
            if (type == DT_REG && (job & kFiles))
                out.put(kFile, name);
            else if (type == DT_DIR && (job & kFolders))
                out.put(kFolder, name);
        }
        out.progress();
    }
}

// The last component of a path, and whether the folder before it is the current folder by its
// identity: a folder renamed or replaced since it was entered is told apart from it.
const char* nameInCurrentFolder(Out& out, char* path) {
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return path;
    const char saved = slash[1];
    slash[1] = '\0';  // the folder, keeping its trailing slash ("/" stays "/")
    struct stat named {
    }, current{};
    const bool same = stat(path, &named) == 0 && stat(".", &current) == 0 &&
                      named.st_dev == current.st_dev && named.st_ino == current.st_ino;
    slash[1] = saved;
    if (!same)
        out.put(kMoved, "");
    return slash + 1;
}

void inspectInWorker(Out& out, const char* target) {
    struct stat st {};
    if (stat(target, &st) != 0)
        return out.putNumber(kStatError, static_cast<unsigned long long>(errno));
    out.putNumber(kMode, st.st_mode);
    out.putNumber(kSize, static_cast<unsigned long long>(st.st_size));
    out.put(kExecutable, faccessat(AT_FDCWD, target, X_OK, 0) == 0 ? "1" : "0");
    out.progress();
    if (!S_ISREG(st.st_mode))
        return;
    const int fd = openat(AT_FDCWD, target, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return out.putNumber(kOpenError, static_cast<unsigned long long>(errno));
    const ssize_t n = read(fd, direntBuffer, 4096);
    if (n > 0)
        out.put(kHead, direntBuffer, static_cast<std::size_t>(n));
    close(fd);
}

// Starts a program through an intermediate child that ends at once, so the program is never
// this process's child; a pipe closed on exec tells whether it started.
void execInWorker(Out& out, const char* target, char* const argv[], const char* directory) {
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        return out.putNumber(kExecError, static_cast<unsigned long long>(errno));
    const long middle = syscall(SYS_clone, 0ul, nullptr, nullptr, nullptr, nullptr);
    if (middle == 0) {
        const long program = syscall(SYS_clone, static_cast<unsigned long>(SIGCHLD), nullptr,
                                     nullptr, nullptr, nullptr);
        if (program == 0) {
            int err = 0;
            if (*directory && chdir(directory) != 0)
                err = errno;
            if (err == 0) {
                sigset_t none;
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
                struct sigaction dfl {};
                dfl.sa_handler = SIG_DFL;
                sigaction(SIGPIPE, &dfl, nullptr);
                // Only the standard descriptors go on to the program.
                syscall(SYS_close_range, 3u, static_cast<unsigned>(pipefd[1] - 1), 0u);
                syscall(SYS_close_range, static_cast<unsigned>(pipefd[1] + 1), ~0u, 0u);
                execve(target, argv, environ);
                err = errno;
            }
            while (write(pipefd[1], &err, sizeof err) < 0 && errno == EINTR) {
            }
            _exit(127);
        }
        if (program < 0) {
            const int err = errno;
            while (write(pipefd[1], &err, sizeof err) < 0 && errno == EINTR) {
            }
        }
        _exit(0);
    }
    close(pipefd[1]);
    if (middle < 0) {
        const int err = errno;
        close(pipefd[0]);
        return out.putNumber(kExecError, static_cast<unsigned long long>(err));
    }
    while (waitpid(static_cast<pid_t>(middle), nullptr, __WALL) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = read(pipefd[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(pipefd[0]);
    out.putNumber(kExecError,
                  n == static_cast<ssize_t>(sizeof err) ? static_cast<unsigned>(err) : 0u);
}

void readBackInWorker(Out& out) {
    const long n = syscall(SYS_getcwd, direntBuffer, sizeof direntBuffer);
    if (n < 0)
        return out.finish(kError, static_cast<unsigned long long>(errno));
    // The kernel marks a folder that is not reachable from the root any more.
    if (direntBuffer[0] != '/')
        return out.finish(kError, ENOENT);
    out.put(kPath, direntBuffer);
}

void work(Out& out, char* path, const char* directory, std::uint32_t job) {
    if (job & kCurrentOnly) {
        readBackInWorker(out);
        return out.finish(kDone, 0);
    }
    if (job & (kInspect | kExec)) {
        const char* target = (job & kHere) ? nameInCurrentFolder(out, path) : path;
        char* argv[] = {path, nullptr};
        if (job & kInspect)
            inspectInWorker(out, target);
        else
            execInWorker(out, target, argv, directory);
        return out.finish(kDone, 0);
    }
    int dirfd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool readable = dirfd >= 0;
    if (dirfd < 0 && errno == EACCES)  // may be entered, not read
        dirfd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return out.finish(kError, static_cast<unsigned long long>(errno));
    out.progress();
    if (job & kType) {
        struct statfs fs {};
        if (fstatfs(dirfd, &fs) == 0)
            out.putNumber(kVolumeType, static_cast<unsigned long long>(fs.f_type));
        struct stat st {};
        if (fstat(dirfd, &st) == 0)
            out.putNumber(kDevice, static_cast<unsigned long long>(st.st_dev));
        out.progress();
    }
    if (readable && (job & (kFiles | kFolders)))
        listInWorker(out, dirfd, job);
    if (job & kEnter) {
        if (fchdir(dirfd) != 0) {
            const int err = errno;
            close(dirfd);
            return out.finish(kError, static_cast<unsigned long long>(err));
        }
        out.put(kEntered, "");
    }
    close(dirfd);
    if (job & kReadBack) {
        const long n = syscall(SYS_getcwd, direntBuffer, sizeof direntBuffer);
        if (n < 0)
            return out.finish(kError, static_cast<unsigned long long>(errno));
        out.put(kPath, direntBuffer);
    }
    out.finish(kDone, 0);
}

constexpr std::size_t kMaxJob = 2 * PATH_MAX + 16;
char jobBuffer[kMaxJob + 4];
char jobText[kMaxJob + 2];

// Takes jobs until the program closes its end.
[[noreturn]] void serve(int fd, SharedSlots* shm) {
    Out out(fd, shm);
    std::size_t have = 0;
    while (true) {
        std::uint32_t len = 0;
        if (have >= 4)
            std::memcpy(&len, jobBuffer, 4);
        if (have >= 4 && (len < 8 || len > kMaxJob))
            _exit(1);
        if (have < 4 || have < 4 + len) {
            const ssize_t got = read(fd, jobBuffer + have, sizeof jobBuffer - have);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                _exit(0);
            have += static_cast<std::size_t>(got);
            continue;
        }
        std::uint32_t id = 0, flags = 0;
        std::memcpy(&id, jobBuffer + 4, 4);
        std::memcpy(&flags, jobBuffer + 8, 4);
        const std::size_t textLen = len - 8;
        std::memcpy(jobText, jobBuffer + 12, textLen);
        jobText[textLen] = '\0';
        jobText[textLen + 1] = '\0';
        const std::size_t pathLen = std::strlen(jobText);
        const char* directory = pathLen < textLen ? jobText + pathLen + 1 : jobText + pathLen;
        std::memmove(jobBuffer, jobBuffer + 4 + len, have - 4 - len);
        have -= 4 + len;
        out.begin(id);
        work(out, jobText, directory, flags);
    }
}

// ---- The waiting side. ----

// Reads the worker's frames as they come; frames of another job are passed over.
struct Reply {
    std::uint32_t id = 0;
    FolderRead* read = nullptr;
    FileFacts* facts = nullptr;
    std::unique_ptr<core::SortWhileFilling> fileOrder, folderOrder;
    const ReadRequest* request = nullptr;
    bool allFiles = true;
    SharedSlots* shm = nullptr;  // the worker's
    std::string partial;
    int error = 0;
    int execError = 0;
    unsigned long long volumeType = 0;
    bool entered = false;
    bool done = false;
    bool eof = false;
    bool progressed = false;  // something came since this was last cleared
    Path folderRead;          // the current folder read back

    static unsigned long long number(std::string_view text) {
        unsigned long long v = 0;
        for (const char c : text) v = v * 10 + static_cast<unsigned long long>(c - '0');
        return v;
    }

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
                volumeType = number(text);
                if (read)
                    read->caseFlags = caseFlagsFor(volumeType, {});
                return;
            case kDevice:
                // The FAT family shares one type; only the mount table tells msdos from vfat.
                if (read && volumeType == MSDOS_SUPER_MAGIC) {
                    const auto dev = static_cast<dev_t>(number(text));
                    read->caseFlags =
                        caseFlagsFor(volumeType, fsTypeOfDevice(major(dev), minor(dev)));
                }
                return;
            case kEntered:
                entered = true;
                return;
            case kPath:
                folderRead = Path(text);
                if (read)
                    read->folder = folderRead;
                return;
            case kMoved:
                if (facts)
                    facts->moved = true;
                return;
            case kExecutable:
                if (facts)
                    facts->executable = text == "1";
                return;
            case kStatError:
                if (facts)
                    facts->statError = static_cast<int>(number(text));
                return;
            case kOpenError:
                if (facts)
                    facts->openError = static_cast<int>(number(text));
                return;
            case kMode:
                if (facts)
                    facts->mode = static_cast<unsigned>(number(text));
                return;
            case kSize:
                if (facts)
                    facts->size = number(text);
                return;
            case kHead:
                if (facts)
                    facts->head.assign(text);
                return;
            case kExecError:
                execError = static_cast<int>(number(text));
                return;
            case kError:
                error = static_cast<int>(number(text));
                done = true;
                return;
            case kDone:
                done = true;
                return;
            default:
                return;
        }
    }
    void frame(const char* data, std::size_t n) {
        std::uint32_t of = 0;
        std::memcpy(&of, data, 4);
        if (of != id)
            return;  // a late answer to a job given up on
        for (std::size_t off = 4; off + 3 <= n;) {
            std::uint16_t len = 0;
            std::memcpy(&len, data + off + 1, 2);
            if (off + 3 + len > n)
                return;
            record(data[off], std::string_view(data + off + 3, len));
            off += 3 + len;
        }
    }
    // Takes the frames in `data`; what is left of an unfinished one waits for the next read.
    void feed(const char* data, std::size_t n) {
        if (!partial.empty()) {
            partial.append(data, n);
            std::string whole;
            whole.swap(partial);
            return feedWhole(whole.data(), whole.size());
        }
        feedWhole(data, n);
    }
    void feedWhole(const char* data, std::size_t n) {
        while (n >= 4) {
            std::uint32_t len = 0;
            std::memcpy(&len, data, 4);
            if (len & kInSlot) {
                data += 4;
                n -= 4;
                takeSlot(len & ~kInSlot);
                continue;
            }
            if (n < 4 + static_cast<std::size_t>(len))
                break;
            frame(data + 4, len);
            data += 4 + len;
            n -= 4 + len;
        }
        partial.assign(data, n);
    }
    // Takes the frame the worker laid in a slot, and gives the slot back whatever it holds.
    void takeSlot(std::uint32_t slot) {
        if (!shm || slot >= kSlots)
            return;
        struct GiveBack {
            SharedSlots& s;
            std::uint32_t i;
            ~GiveBack() {
                slotState(s, i).store(0, std::memory_order_release);
                syscall(SYS_futex, &s.full[i], FUTEX_WAKE, 1, nullptr, nullptr, 0);
            }
        } giveBack{*shm, slot};
        if (slotState(*shm, slot).load(std::memory_order_acquire) != 1)
            return;
        const char* data = shm->data[slot];
        std::uint32_t len = 0;
        std::memcpy(&len, data, 4);
        if (len >= 4 && len <= kSlotBytes - 4)
            frame(data + 4, len);
    }
    // Reads what is there; true once the job is answered or the worker has gone.
    bool drain(int fd) {
        static char buf[1 << 18];  // read on the GUI thread only
        while (true) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got > 0) {
                progressed = true;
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

// The folder part of a file's path ("/" for a file of the root).
Path folderOfFile(const Path& file) {
    const std::size_t slash = file.rfind('/');
    return slash == Path::npos ? Path() : slash == 0 ? Path("/") : file.substr(0, slash);
}

std::uint32_t nextJobId() {
    static std::uint32_t id = 0;
    return ++id;
}

// The folder the program last entered: where a worker that finished late puts the process back.
Path& folderOnShow() {
    static Path p;
    return p;
}

struct Unmap {
    void operator()(SharedSlots* s) const { munmap(s, sizeof *s); }
};
using SlotsMapping = std::unique_ptr<SharedSlots, Unmap>;

// Slots shared with a worker about to be started, or none when they cannot be mapped (the names
// then come through the socket).
SlotsMapping mapSlots() {
    void* at = mmap(nullptr, sizeof(SharedSlots), PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return SlotsMapping(at == MAP_FAILED ? nullptr : static_cast<SharedSlots*>(at));
}

// A worker process, the program's end of its socket and the slots it shares.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    SlotsMapping shm;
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

// How many waits for a worker are running (one inside another's event loop counts too), and
// whether the folder on show is to be entered again once none is.
int waiting = 0;
bool restorePending = false;

// A read sent to the shared worker before it was asked for (see readAhead): the job, its mask,
// its answer's id and the worker's pid.
struct Ahead {
    Job job;
    std::string mask;
    std::uint32_t id = 0;
    pid_t pid = -1;
};
std::optional<Ahead>& sentAhead() {
    static std::optional<Ahead> a;
    return a;
}

// A read sent ahead whose answer is in and sorted (see takeReadAhead).
struct TakenAhead {
    Job job;
    std::string mask;
    FolderRead read;
};
std::optional<TakenAhead>& takenAhead() {
    static std::optional<TakenAhead> t;
    return t;
}

// A worker let go of closes its socket a moment before it has ended, so one not ended yet is
// looked for again shortly: none stays a zombie while the program waits for input.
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
    static bool again = false;
    if (!pids.empty() && !again && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        again = true;
        QTimer::singleShot(50, qApp, [] {
            again = false;
            reap();
        });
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

// Starts a worker. It shares the process's current folder: entering a folder changes it for the
// program.
Worker startWorker() {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        raiseError(errno);
    const int size = 1 << 20;
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    SlotsMapping shm = mapSlots();
    // No exit signal: nothing else in the process hears of this child; it is reaped here.
    const long pid = syscall(SYS_clone, static_cast<unsigned long>(CLONE_FS), nullptr, nullptr,
                             nullptr, nullptr);
    if (pid == 0) {
        int fd = sv[1];
        if (fd != 3)
            fd = dup2(fd, 3);
        syscall(SYS_close_range, 4u, ~0u, 0u);  // descriptors of the program stay its own
        serve(fd, shm.get());
    }
    const int err = errno;
    close(sv[1]);
    if (pid < 0) {
        close(sv[0]);
        raiseError(err);
    }
    fcntl(sv[0], F_SETFL, O_NONBLOCK);
    return Worker{static_cast<pid_t>(pid), sv[0], std::move(shm)};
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

// Enters the folder on show again when a late worker moved the process, unless a wait is
// running: nothing is sent from inside a wait, and the folder on show may be about to change.
void restoreIfMoved() {
    if (!restorePending || waiting > 0)
        return;
    restorePending = false;
    restoreFolderOnShow();
}

// In a child forked from the program, the workers are the parent's: they share the parent's
// current folder and answer the parent. The child forgets them and starts its own.
void forgetWorkersOfParent() {
    static pid_t owner = getpid();
    if (owner == getpid())
        return;
    owner = getpid();
    for (auto& [volume, s] : stuckWorkers()) {
        if (s->notifier)
            s->notifier->setEnabled(false);
        close(s->worker.fd);
        s->worker = Worker{};
    }
    stuckWorkers().clear();
    unreaped().clear();
    if (sharedWorker().fd >= 0)
        close(sharedWorker().fd);
    sharedWorker() = Worker{};
    sentAhead().reset();
    waiting = 0;
    restorePending = false;
}

// Drops the workers that have finished; when one of them changed the process's current folder
// after it had been given up, the folder on show is entered again.
void collectFinished() {
    auto& stuck = stuckWorkers();
    for (auto it = stuck.begin(); it != stuck.end();) {
        Stuck& s = *it->second;
        bool finished = true;
        try {
            finished = s.reply.drain(s.worker.fd);
        } catch (const std::exception&) {
            // Only a late answer's records are read here: none of them is needed.
        }
        if (!finished) {
            if (s.notifier)
                s.notifier->setEnabled(true);
            ++it;
            continue;
        }
        restorePending = restorePending || s.reply.entered;
        if (s.notifier) {
            s.notifier->setEnabled(false);  // before its socket closes
            s.notifier->deleteLater();
        }
        retire(s.worker);
        it = stuck.erase(it);
    }
    reap();
    restoreIfMoved();
}

// The mount point that holds a path, by the mount table now: one stuck worker per volume.
std::string volumeOf(const Path& path) {
    Path absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        char buf[PATH_MAX];
        const Path& here = folderOnShow();
        absolute = joinPath(!here.empty()             ? here
                            : getcwd(buf, sizeof buf) ? Path(buf)
                                                      : Path("/"),
                            path);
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

// The volume a job is filed under when its worker is given up.
std::string volumeOfJob(const Job& job) {
    return job.currentOnly ? std::string() : volumeOf(job.path);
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

// Done: answered, or the worker has gone. TimedOut: nothing came for the whole deadline.
// Abandoned: the program is ending. Failed: the answer could not be taken in (out of memory).
enum class Outcome { Done, TimedOut, Abandoned, Failed };

struct Failure {
    std::exception_ptr error;
};

// Drains once; an exception while taking the answer in becomes the job's failure.
bool drainOrFail(int fd, Reply& reply, Failure& failure) {
    try {
        return reply.drain(fd);
    } catch (...) {
        failure.error = std::current_exception();
        return true;
    }
}

Outcome waitInLoop(int fd, Reply& reply, Failure& failure) {
    if (drainOrFail(fd, reply, failure))
        return failure.error ? Outcome::Failed : Outcome::Done;
    QEventLoop loop;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        if (drainOrFail(fd, reply, failure)) {
            notifier.setEnabled(false);
            loop.exit(failure.error ? 3 : 1);
            return;
        }
        // The deadline is on progress: each answer gives the job the whole of it again.
        if (reply.progressed)
            deadline.start(kDeadlineMs);
        reply.progressed = false;
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        notifier.setEnabled(false);
        loop.exit(2);
    });
    reply.progressed = false;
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
    const int rc = loop.exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    switch (rc) {
        case 1:
            return Outcome::Done;
        case 2:
            return Outcome::TimedOut;
        case 3:
            return Outcome::Failed;
        default:
            return Outcome::Abandoned;
    }
}

Outcome waitPolling(int fd, Reply& reply, Failure& failure) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    reply.progressed = false;
    while (!drainOrFail(fd, reply, failure)) {
        const auto now = std::chrono::steady_clock::now();
        if (reply.progressed)
            end = now + std::chrono::milliseconds(kDeadlineMs);
        reply.progressed = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        if (left <= 0)
            return Outcome::TimedOut;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    return failure.error ? Outcome::Failed : Outcome::Done;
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

// A job's frame for the worker, its answer to carry `id`.
std::string frameOf(const Job& job, std::uint32_t id) {
    const std::uint32_t flags =
        (job.enter ? kEnter : 0) | (job.readBack ? kReadBack : 0) | (job.files ? kFiles : 0) |
        (job.folders ? kFolders : 0) | (job.volumeType ? kType : 0) |
        (job.currentOnly ? kCurrentOnly : 0) | (job.inspect ? kInspect : 0) |
        (job.exec ? kExec : 0) | (job.here ? kHere : 0);
    std::string text = job.path;
    if (job.exec) {
        text += '\0';
        text += job.directory;
    }
    const auto len = static_cast<std::uint32_t>(8 + text.size());
    std::string frame(12, '\0');
    std::memcpy(frame.data(), &len, 4);
    std::memcpy(frame.data() + 4, &id, 4);
    std::memcpy(frame.data() + 8, &flags, 4);
    return frame + text;
}

// Whether two jobs are the same job: the same frame, the id aside.
bool sameJob(const Job& a, const Job& b) {
    return frameOf(a, 0) == frameOf(b, 0);
}

// Counts a wait while it runs.
struct Waiting {
    Waiting() { ++waiting; }
    ~Waiting() { --waiting; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

void awaitAnswer(const Job& job, Reply& reply, Worker& worker, bool shared);

// Whether the answer sent ahead is this job's: the same frame (the id aside) to the same worker.
bool isSentAhead(const Job& job) {
    return sentAhead() && waiting == 0 && sentAhead()->pid == sharedWorker().pid &&
           sameJob(sentAhead()->job, job);
}

// The answer sent ahead for this job, when there is one: its id, 0 otherwise. An answer sent
// ahead for another job is taken in and dropped first: a worker is sent nothing while it answers.
std::uint32_t takeAhead(const Job& job) {
    if (!sentAhead() || waiting > 0)
        return 0;
    const bool mine = isSentAhead(job);
    Ahead ahead = std::move(*sentAhead());
    sentAhead().reset();
    if (mine)
        return ahead.id;
    if (ahead.pid != sharedWorker().pid)
        return 0;  // its worker has gone
    Reply dropped;
    dropped.id = ahead.id;
    try {
        awaitAnswer(ahead.job, dropped, sharedWorker(), true);
    } catch (const EInOutError&) {
        // Not this job's error. A worker that does not finish it is given up as usual.
    }
    return 0;
}

// Why a job's paths cannot be sent, or 0.
int unsendable(const Job& job) {
    if (job.path.find('\0') != Path::npos || job.directory.find('\0') != Path::npos)
        return EINVAL;
    if (job.path.size() > PATH_MAX || job.directory.size() > PATH_MAX)
        return ENAMETOOLONG;
    return 0;
}

void runJob(const Job& job, Reply& reply) {
    if (const int e = unsendable(job))
        raiseError(e);
    forgetWorkersOfParent();
    collectFinished();
    if (const std::uint32_t ahead = takeAhead(job)) {
        reply.id = ahead;
        awaitAnswer(job, reply, sharedWorker(), true);
        return;
    }
    // The volume is looked up in the mount table only while some worker is stuck, and when this
    // one is given up: the normal path reads no table.
    if (!stuckWorkers().empty() && stuckWorkers().count(volumeOfJob(job)))
        raiseError(ETIMEDOUT);
    holdDescriptorReserve();

    reply.id = nextJobId();
    const std::string request = frameOf(job, reply.id);
    // A job asked for while another is waited for (from that wait's event loop) gets a worker of
    // its own: nothing is sent to a worker that is still at a job.
    Worker own;
    const bool shared = waiting == 0;
    Worker& worker = shared ? sharedWorker() : own;
    if (worker.pid < 0)
        worker = startWorker();
    if (!sendJob(worker.fd, request)) {
        retire(worker);  // gone meanwhile: once more with a new one
        worker = startWorker();
        if (!sendJob(worker.fd, request)) {
            retire(worker);
            raiseError(EIO);
        }
    }
    awaitAnswer(job, reply, worker, shared);
}

// Waits for the answer to a job sent to `worker`; a worker that gives none in time is given up.
void awaitAnswer(const Job& job, Reply& reply, Worker& worker, bool shared) {
    reply.shm = worker.shm.get();
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    Failure failure;
    Outcome outcome;
    {
        Waiting counted;
        outcome =
            gui ? waitInLoop(worker.fd, reply, failure) : waitPolling(worker.fd, reply, failure);
    }
    if (outcome == Outcome::Done) {
        if (!reply.done || !shared)  // the worker died, or was this job's alone
            retire(worker);
        if (reply.error != 0 || !reply.done) {
            if (reply.entered) {
                restorePending = true;  // entered, then failed to read it back: go back
                restoreIfMoved();
            }
            raiseError(reply.error != 0 ? reply.error : EIO);
        }
        return;
    }
    auto s = std::make_unique<Stuck>();
    s->worker = std::move(worker);
    worker = Worker{};  // the next job starts a new one
    s->reply.id = reply.id;
    s->reply.shm = s->worker.shm.get();
    s->reply.entered = reply.entered;
    s->reply.partial = reply.partial;
    if (outcome == Outcome::Failed) {
        // The answer could not be taken in: the job is ended, and since the worker may have
        // entered the folder meanwhile, the folder on show is entered again once it has gone.
        kill(s->worker.pid, SIGKILL);
        s->reply.entered = s->reply.entered || job.enter;
        // It ends at once unless stuck in the kernel: its end of the socket closing says so.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!s->reply.eof && std::chrono::steady_clock::now() < end) {
            pollfd p{s->worker.fd, POLLIN, 0};
            poll(&p, 1, 100);
            try {
                s->reply.drain(s->worker.fd);
            } catch (const std::exception&) {
            }
        }
    }
    if (gui) {
        s->notifier = new QSocketNotifier(s->worker.fd, QSocketNotifier::Read, qApp);
        QObject::connect(s->notifier, &QSocketNotifier::activated, qApp, [n = s->notifier] {
            if (n)
                n->setEnabled(false);  // read once collected; not again and again meanwhile
            QTimer::singleShot(0, qApp, [] { collectFinished(); });
        });
    }
    stuckWorkers()[volumeOfJob(job)] = std::move(s);
    if (outcome == Outcome::Failed) {
        collectFinished();  // gone already, as a rule
        std::rethrow_exception(failure.error);
    }
    if (outcome == Outcome::Abandoned)
        throw EAbort();
    raiseError(ETIMEDOUT);
}

}  // namespace

// The kernel names the current folder from what it holds in memory, without asking its volume.
Path currentFolder() {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd)
        raiseError(errno);
    return Path(cwd.get());
}

namespace {

Job readJob(const Path& folder, const ReadRequest& request) {
    Job job;
    job.path = folder;
    job.enter = request.enter;
    job.readBack = request.enter;
    job.files = request.files;
    job.folders = request.folders;
    job.volumeType = true;
    return job;
}

// Enters a folder read ahead, as its read would have once it had read it.
void enterFolderRead(const Path& folder, const ReadRequest& request, FolderRead& read) {
    ReadRequest enter;
    enter.files = enter.folders = false;
    Reply entered;
    entered.read = &read;
    entered.request = &request;
    runJob(readJob(folder, enter), entered);
}

}  // namespace

void readAhead(const Path& folder, const ReadRequest& request) {
    forgetWorkersOfParent();
    if (sentAhead() || waiting > 0 || !stuckWorkers().empty())
        return;
    // Never entered: what the process does meanwhile decides where it is.
    Job job = readJob(folder, request);
    job.enter = job.readBack = false;
    if (unsendable(job))
        return;
    Worker& worker = sharedWorker();
    try {
        if (worker.pid < 0)
            worker = startWorker();
    } catch (const EInOutError&) {
        return;  // asked for, the read starts one or reports why it cannot
    }
    const std::uint32_t id = nextJobId();
    if (sendJob(worker.fd, frameOf(job, id)))
        sentAhead() = Ahead{job, std::string(request.mask), id, worker.pid};
}

void takeReadAhead() {
    if (!sentAhead() || waiting > 0)
        return;
    TakenAhead taken{sentAhead()->job, sentAhead()->mask, {}};
    ReadRequest request;
    request.enter = false;
    request.files = taken.job.files;
    request.folders = taken.job.folders;
    request.mask = taken.mask;
    try {
        taken.read = readFolder(taken.job.path, request);  // the read sent ahead: its answer
        takenAhead() = std::move(taken);
    } catch (...) {
        // Whatever kept it from being taken in, the read that asks for it meets it itself.
    }
}

FolderRead readFolder(const Path& folder, const ReadRequest& request) {
    const Job job = readJob(folder, request);
    Job listing = job;
    listing.enter = listing.readBack = false;
    // Taken in early, the read answers this one when it is the same read with the same mask.
    std::optional<TakenAhead> taken = std::exchange(takenAhead(), std::nullopt);
    if (taken && !(job.enter && sameJob(taken->job, listing) && taken->mask == request.mask))
        taken.reset();
    // Read ahead, the folder is not entered yet: it is entered once the answer is in.
    const bool ahead = job.enter && (taken || isSentAhead(listing));
    FolderRead read;
    read.folder = folder;
    Reply reply;
    if (taken) {
        read = std::move(taken->read);  // read and sorted already
    } else {
        reply.read = &read;
        reply.request = &request;
        reply.allFiles = request.mask == "*.*" || request.mask == "*";
        reply.fileOrder = sortWhileFilling(read.files);
        reply.folderOrder = sortWhileFilling(read.folders);
        runJob(ahead ? listing : job, reply);
    }
    if (ahead)
        enterFolderRead(folder, request, read);
    try {
        if (!taken) {
            reply.fileOrder->finish();
            reply.folderOrder->finish();
        }
        if (request.enter) {
            Path entered = read.folder;
            folderOnShow().swap(entered);
        }
    } catch (...) {
        // Read and entered, but not taken in: the process goes back to the folder on show.
        if (request.enter) {
            restorePending = true;
            restoreIfMoved();
        }
        throw;
    }
    restoreIfMoved();
    return read;
}

FileFacts inspectFile(const Path& file) {
    Job job;
    job.path = file;
    job.inspect = true;
    job.here = !folderOnShow().empty() && folderOfFile(file) == folderOnShow();
    FileFacts facts;
    Reply reply;
    reply.facts = &facts;
    runJob(job, reply);
    return facts;
}

int startProgram(const Path& file, const Path& directory) {
    Job job;
    job.path = file;
    job.directory = directory;
    job.exec = true;
    job.here = directory.empty() && !folderOnShow().empty() && folderOfFile(file) == folderOnShow();
    Reply reply;
    runJob(job, reply);
    return reply.execError;
}

void setCurrentFolder(const Path& folder) {
    ReadRequest request;
    request.files = request.folders = false;
    readFolder(folder, request);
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
    Job readBack;
    readBack.currentOnly = true;
    Reply back;
    try {
        runJob(readBack, back);
        start = back.folderRead;
    } catch (const EInOutError& e) {
        why = e.ErrorCode;
    }
    if (!start.empty()) {
        try {
            setCurrentFolder(start);
            return 0;
        } catch (const EInOutError& e) {
            why = e.ErrorCode;
        }
    } else if (why != ETIMEDOUT) {
        // A deleted folder still names where it was.
        char buf[PATH_MAX];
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
                Reply named;
                try {
                    runJob(readBack, named);
                } catch (const EInOutError&) {
                    continue;
                }
                if (tryEnter(named.folderRead))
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
