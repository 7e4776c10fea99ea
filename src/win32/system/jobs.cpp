// SPDX-License-Identifier: MIT
#include "jobs.h"

#include <windows.h>
#include <winnetwk.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/filerules.h"
#include "core/paths.h"
#include "errors.h"
#include "text.h"

namespace sys::jobs {

namespace {

// The worker's role and its end of the pipe: "<pipe handle>", in hexadecimal.
constexpr wchar_t kRoleVariable[] = L"LAUNCH_WORKER_ROLE";
constexpr std::size_t kBatch = 1 << 16;
constexpr ULONGLONG kBatchMs = 300;  // a slow listing still reports progress this often
// How often the records of jobs taken while the message loop runs are looked for. The workers
// post nothing: posting would need the window library in them, which they start without.
constexpr UINT kLookMs = 10;

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

void frame(std::string& out, char type, std::string_view data) {
    out.push_back(type);
    putU32(out, static_cast<std::uint32_t>(data.size()));
    out.append(data);
}

// ---- The worker. ----

class Out {
  public:
    explicit Out(HANDLE pipe) : pipe_(pipe), last_(GetTickCount64()) {}
    void put(char type, std::string_view data) {
        frame(buffer_, type, data);
        if (buffer_.size() >= kBatch || GetTickCount64() - last_ >= kBatchMs)
            flush();
    }
    void flush() {
        std::size_t off = 0;
        while (off < buffer_.size()) {
            DWORD wrote = 0;
            if (!WriteFile(pipe_, buffer_.data() + off, static_cast<DWORD>(buffer_.size() - off),
                           &wrote, nullptr) ||
                wrote == 0)
                ExitProcess(1);  // nobody is listening any more
            off += wrote;
        }
        buffer_.clear();
        last_ = GetTickCount64();
    }
    void end(char type, std::string_view data) {
        frame(buffer_, type, data);
        flush();
    }
    void fail(std::uint32_t id, DWORD code) {
        std::string data;
        putU32(data, id);
        putU32(data, code);
        end(kError, data);
    }
    void done(std::uint32_t id) {
        std::string data;
        putU32(data, id);
        end(kDone, data);
    }

  private:
    HANDLE pipe_;
    ULONGLONG last_;
    std::string buffer_;
};

constexpr DWORD kVolumeLabel = 0x8;  // FILE_ATTRIBUTE_VOLUME (not in the SDK headers)

// Ends a search, also when writing an entry ends the worker early.
struct FindCloser {
    void operator()(HANDLE find) const {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
};

std::wstring rootOfWide(std::string_view path) {
    return widen(core::rootOf(path, core::PathStyle::Windows));
}

void readInWorker(Out& out, std::uint32_t id, std::string_view payload, const std::wstring& home) {
    if (payload.empty())
        return out.fail(id, ERROR_INVALID_PARAMETER);
    const auto flags = static_cast<unsigned char>(payload[0]);
    const std::string_view path = payload.substr(1);
    const std::wstring wide = widen(path);
    if (flags & kEnter) {
        if (!SetCurrentDirectoryW(wide.c_str()))
            return out.fail(id, GetLastError());
        std::wstring back(32768, L'\0');
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(back.size()), back.data());
        const DWORD err = GetLastError();
        SetCurrentDirectoryW(home.c_str());  // the worker holds no folder of the program's
        if (n == 0 || n >= back.size())
            return out.fail(id, n == 0 ? err : ERROR_FILENAME_EXCED_RANGE);
        back.resize(n);
        out.put(kPath, narrow(back));
    }
    if (flags & kCase) {
        DWORD bits = 0;
        if (GetVolumeInformationW(rootOfWide(path).c_str(), nullptr, 0, nullptr, nullptr, &bits,
                                  nullptr, 0)) {
            const char data[2] = {static_cast<char>((bits & FILE_CASE_PRESERVED_NAMES) != 0),
                                  static_cast<char>((bits & FILE_CASE_SENSITIVE_SEARCH) != 0)};
            out.put(kCaseFlags, std::string_view(data, 2));
        }
    }
    if (flags & (kFiles | kFolders)) {
        const std::wstring query = widen(core::joinPath(path, "*", core::PathStyle::Windows));
        WIN32_FIND_DATAW data;
        const std::unique_ptr<void, FindCloser> find(
            FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                             FIND_FIRST_EX_LARGE_FETCH));
        if (find.get() == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (err != ERROR_FILE_NOT_FOUND && err != ERROR_NO_MORE_FILES)
                return out.fail(id, err);
        } else {
            do {
                const DWORD a = data.dwFileAttributes;
                const bool folder = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
                const std::wstring_view name = data.cFileName;
                if (folder) {
                    if ((flags & kFolders) &&
                        !(a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) && name != L"." &&
                        name != L"..")
                        out.put(kFolder, narrow(name));
                } else if ((flags & kFiles) &&
                           core::listedAsFile({false, (a & FILE_ATTRIBUTE_HIDDEN) != 0,
                                               (a & FILE_ATTRIBUTE_SYSTEM) != 0,
                                               (a & kVolumeLabel) != 0})) {
                    out.put(kFile, narrow(name));
                }
            } while (FindNextFileW(find.get(), &data));
        }
    }
    out.done(id);
}

void attributesInWorker(Out& out, std::uint32_t id, std::string_view path) {
    const DWORD a = GetFileAttributesW(widen(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return out.fail(id, GetLastError());
    std::string data;
    putU32(data, a);
    out.put(kAttributeBits, data);
    out.done(id);
}

void drivesInWorker(Out& out, std::uint32_t id, std::string_view letters) {
    for (const char letter : letters) {
        const wchar_t upper =
            static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(letter)));
        const wchar_t root[] = {upper, L':', L'\\', L'\0'};
        const UINT type = GetDriveTypeW(root);
        std::string name;
        bool remoteName = false;
        if (type == DRIVE_REMOTE) {
            const wchar_t local[] = {upper, L':', L'\0'};
            wchar_t remote[MAX_PATH + 1] = {};
            DWORD size = MAX_PATH + 1;
            if (WNetGetConnectionW(local, remote, &size) == NO_ERROR) {
                name = narrow(remote);
                remoteName = true;
            }
        }
        if (type != DRIVE_REMOVABLE && !remoteName) {
            wchar_t label[MAX_PATH + 1] = {};
            if (GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                                      0))
                name = narrow(label);
        }
        std::string data = {letter, static_cast<char>(type), static_cast<char>(remoteName)};
        data += name;
        out.put(kDrive, data);
        out.flush();  // each drive is progress of its own
    }
    out.done(id);
}

[[noreturn]] void serve(HANDLE pipe) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring home = system;
    SetCurrentDirectoryW(home.c_str());
    std::string in;
    char buffer[4096];
    for (;;) {
        while (in.size() < 5 || in.size() < 5 + getU32(in.data() + 1)) {
            DWORD got = 0;
            if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0)
                ExitProcess(0);  // the program has closed its end
            in.append(buffer, got);
        }
        const char kind = in[0];
        const std::uint32_t length = getU32(in.data() + 1);
        const std::string job = in.substr(5, length);
        in.erase(0, 5 + length);
        if (job.size() < 4)
            ExitProcess(1);
        const std::uint32_t id = getU32(job.data());
        const std::string_view payload = std::string_view(job).substr(4);
        Out out(pipe);
        switch (static_cast<Kind>(kind)) {
            case Kind::Read:
                readInWorker(out, id, payload, home);
                break;
            case Kind::Attributes:
                attributesInWorker(out, id, payload);
                break;
            case Kind::Drives:
                drivesInWorker(out, id, payload);
                break;
            default:
                out.fail(id, ERROR_INVALID_FUNCTION);
                break;
        }
    }
}

// ---- The program's side. ----

struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE v) : h(v) {}
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Every worker belongs to it; it goes with the program, and the workers with it.
HANDLE workerJobObject() {
    static const HANDLE job = [] {
        const HANDLE j = CreateJobObjectW(nullptr, nullptr);
        if (j) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        }
        return j;
    }();
    return job;
}

void lookForRecords();

LRESULT CALLBACK jobWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        lookForRecords();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window of the program's own, without anything to show, whose timer looks for the records of
// the jobs taken while the message loop runs.
HWND jobWindow() {
    static const HWND window = [] {
        WNDCLASSW cls = {};
        cls.lpfnWndProc = jobWindowProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"LaunchJobs";
        RegisterClassW(&cls);
        return CreateWindowExW(0, L"LaunchJobs", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               cls.hInstance, nullptr);
    }();
    return window;
}

std::wstring executable() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path;
}

std::wstring hex(unsigned long long v) {
    wchar_t digits[20];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(v % 16);
        digits[n++] = static_cast<wchar_t>(d < 10 ? L'0' + d : L'a' + d - 10);
        v /= 16;
    } while (v);
    std::wstring out;
    while (n) out.push_back(digits[--n]);
    return out;
}

// A worker process and the program's end of its pipe, with the read in flight.
struct Worker {
    Handle process;
    Handle pipe;
    Handle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED overlapped = {};
    char buffer[1 << 16];
    bool reading = false;
    bool broken = false;
    bool busy = false;

    ~Worker() { cancel(); }

    void cancel() {
        if (!reading)
            return;
        CancelIoEx(pipe.h, &overlapped);
        DWORD n = 0;
        GetOverlappedResult(pipe.h, &overlapped, &n, TRUE);
        reading = false;
    }

    // Whatever has arrived, given to `feed`; false when the worker has gone.
    template <class Feed>
    bool poll(Feed&& feed) {
        for (;;) {
            if (!reading) {
                std::memset(&overlapped, 0, sizeof overlapped);
                overlapped.hEvent = event.h;
                DWORD got = 0;
                if (ReadFile(pipe.h, buffer, sizeof buffer, &got, &overlapped)) {
                    // Done at once; the event is set as well.
                    ResetEvent(event.h);
                    if (got == 0)
                        return !(broken = true);
                    if (!feed(std::string_view(buffer, got)))
                        return true;
                    continue;
                }
                if (GetLastError() != ERROR_IO_PENDING)
                    return !(broken = true);
                reading = true;
            }
            DWORD got = 0;
            if (!GetOverlappedResult(pipe.h, &overlapped, &got, FALSE)) {
                if (GetLastError() == ERROR_IO_INCOMPLETE)
                    return true;
                reading = false;
                return !(broken = true);
            }
            reading = false;
            ResetEvent(event.h);
            if (got == 0)
                return !(broken = true);
            if (!feed(std::string_view(buffer, got)))
                return true;
        }
    }
};

// Starts a worker. Makes no window, so that it can run on a thread of its own.
std::unique_ptr<Worker> startWorker() {
    static std::atomic<unsigned> counter = 0;
    const std::wstring name = L"\\\\.\\pipe\\launch-worker-" + hex(GetCurrentProcessId()) + L"-" +
                              hex(++counter) + L"-" + hex(GetTickCount64());
    auto w = std::make_unique<Worker>();
    w->pipe.h = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 1 << 16,
        1 << 16, 0, nullptr);
    if (w->pipe.h == INVALID_HANDLE_VALUE)
        raiseLastError();
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const Handle client(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherit,
                                    OPEN_EXISTING, 0, nullptr));
    if (client.h == INVALID_HANDLE_VALUE)
        raiseLastError();

    // The environment of the program, and the worker's role.
    std::wstring environment;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        const wchar_t* p = block;
        while (*p) {
            const std::size_t n = std::wcslen(p);
            if (std::wcsncmp(p, kRoleVariable, std::wcslen(kRoleVariable)) != 0)
                environment.append(p, n + 1);
            p += n + 1;
        }
        FreeEnvironmentStringsW(block);
    }
    environment += std::wstring(kRoleVariable) + L"=" + hex(reinterpret_cast<UINT_PTR>(client.h));
    environment.push_back(L'\0');
    environment.push_back(L'\0');

    const std::wstring exe = executable();
    std::wstring line = L"\"" + exe + L"\"";
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(), system,
                        &startup, &info))
        raiseLastError();
    AssignProcessToJobObject(workerJobObject(), info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    w->process.h = info.hProcess;
    return w;
}

bool send(Worker& w, const std::string& message) {
    OVERLAPPED o = {};
    const Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    o.hEvent = done.h;
    DWORD wrote = 0;
    if (!WriteFile(w.pipe.h, message.data(), static_cast<DWORD>(message.size()), &wrote, &o)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return false;
        // A job is small and the worker takes it at once; one that does not has gone.
        if (WaitForSingleObject(done.h, kDeadlineMs) != WAIT_OBJECT_0) {
            CancelIoEx(w.pipe.h, &o);
            GetOverlappedResult(w.pipe.h, &o, &wrote, TRUE);
            return false;
        }
        if (!GetOverlappedResult(w.pipe.h, &o, &wrote, FALSE))
            return false;
    }
    return wrote == message.size();
}

// The workers given up on, by volume, until they come back from their call.
std::map<std::string, std::unique_ptr<Worker>>& stuckWorkers() {
    static std::map<std::string, std::unique_ptr<Worker>> m;
    return m;
}

void dropReturned() {
    auto& stuck = stuckWorkers();
    for (auto it = stuck.begin(); it != stuck.end();)
        if (WaitForSingleObject(it->second->process.h, 0) == WAIT_OBJECT_0)
            it = stuck.erase(it);
        else
            ++it;
}

void giveUp(std::unique_ptr<Worker> w, const std::string& volume) {
    w->cancel();
    CloseHandle(w->pipe.h);  // it ends by itself once its call comes back
    w->pipe.h = nullptr;
    stuckWorkers()[volume] = std::move(w);
}

// The idle worker that takes the next job; a job begun while another waits gets one of its own.
std::unique_ptr<Worker>& idleWorker() {
    static std::unique_ptr<Worker> w;
    return w;
}

// The worker of startEarly, while its start runs on a thread of its own.
std::future<std::unique_ptr<Worker>>& earlyWorker() {
    static std::future<std::unique_ptr<Worker>> w;
    return w;
}

std::unique_ptr<Worker> takeWorker() {
    if (earlyWorker().valid()) {
        try {
            std::unique_ptr<Worker> early = earlyWorker().get();
            if (!idleWorker())
                idleWorker() = std::move(early);
        } catch (const EInOutError&) {
        }
    }
    std::unique_ptr<Worker> w = std::move(idleWorker());
    if (w && WaitForSingleObject(w->process.h, 0) == WAIT_OBJECT_0)
        w.reset();
    return w ? std::move(w) : startWorker();
}

void returnWorker(std::unique_ptr<Worker> w) {
    if (w->broken || w->reading)
        return;
    if (!idleWorker())
        idleWorker() = std::move(w);
}

// Splits the stream of a job's records.
struct Records {
    std::uint32_t id = 0;
    Take take;
    std::string partial;
    bool ended = false;
    unsigned long error = 0;

    // False once the job has ended.
    bool feed(std::string_view data) {
        partial.append(data);
        std::size_t off = 0;
        while (!ended && partial.size() - off >= 5) {
            const std::uint32_t n = getU32(partial.data() + off + 1);
            if (partial.size() - off - 5 < n)
                break;
            const char type = partial[off];
            const std::string_view body(partial.data() + off + 5, n);
            off += 5 + n;
            if (type == kDone || type == kError) {
                if (body.size() < 4 || getU32(body.data()) != id)
                    continue;  // not this job's end
                ended = true;
                if (type == kError)
                    error = body.size() >= 8 ? getU32(body.data() + 4) : ERROR_GEN_FAILURE;
            } else if (take) {
                take(type, body);
            }
        }
        partial.erase(0, off);
        return !ended;
    }
};

std::uint32_t nextId() {
    static std::uint32_t id = 0;
    return ++id;
}

std::unique_ptr<Worker> begin(Kind kind, std::string_view volume, std::string_view payload,
                              std::uint32_t id) {
    dropReturned();
    if (stuckWorkers().count(std::string(volume)))
        throw EInOutError(kTimedOut);
    std::string body;
    putU32(body, id);
    body.append(payload);
    std::string message;
    frame(message, static_cast<char>(kind), body);
    std::unique_ptr<Worker> w = takeWorker();
    if (!send(*w, message)) {
        w = startWorker();  // gone meanwhile: once more with a new one
        if (!send(*w, message))
            throw EInOutError(ERROR_BROKEN_PIPE);
    }
    w->busy = true;
    return w;
}

bool isInput(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP &&
            m != WM_SYSCHAR) ||
           (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST);
}

BOOL CALLBACK addWindow(HWND w, LPARAM set) {
    reinterpret_cast<std::set<HWND>*>(set)->insert(w);
    return TRUE;
}

// A window the user can see: shown with a size, or minimised to its taskbar button (the
// application's own window is shown from the start, but without a size).
bool onShow(HWND w) {
    RECT r = {};
    return IsWindowVisible(w) && (IsIconic(w) || (GetWindowRect(w, &r) && !IsRectEmpty(&r)));
}

// Waits for the worker's records until the job ends, the deadline passes with no answer, or
// `cap` ms have gone by. The windows open when the wait began take no input meanwhile (those
// opened during it, such as the close question, do); a quit request ends the process at once.
// Before any window is on show there is nothing to draw or close, and the messages wait: the
// window manager's offers of focus to windows still being set up are taken only once the main
// window shows, which then keeps the keyboard.
enum class Wait { Ended, TimedOut, Capped };

Wait waitFor(Worker& w, Records& records, ULONGLONG& lastProgress, DWORD cap) {
    std::set<HWND> blocked;
    EnumThreadWindows(GetCurrentThreadId(), addWindow, reinterpret_cast<LPARAM>(&blocked));
    const bool pump = std::any_of(blocked.begin(), blocked.end(), onShow);
    const ULONGLONG start = GetTickCount64();
    const HCURSOR before = GetCursor();
    bool busy = false;
    auto feed = [&](std::string_view data) {
        lastProgress = GetTickCount64();
        return records.feed(data);
    };
    for (;;) {
        if (!w.poll(feed) || records.ended) {
            if (busy)
                SetCursor(before);
            return Wait::Ended;
        }
        const ULONGLONG now = GetTickCount64();
        if (now - lastProgress >= kDeadlineMs) {
            if (busy)
                SetCursor(before);
            return Wait::TimedOut;
        }
        if (now - start >= cap) {
            if (busy)
                SetCursor(before);
            return Wait::Capped;
        }
        if (!busy && now - start >= kBusyAfterMs) {
            busy = true;
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        }
        const ULONGLONG until = std::min<ULONGLONG>(lastProgress + kDeadlineMs, start + cap);
        DWORD left = static_cast<DWORD>(until - now);
        if (!busy)
            left = std::min<DWORD>(left, static_cast<DWORD>(start + kBusyAfterMs - now));
        if (!pump) {
            WaitForSingleObject(w.event.h, left);
            continue;
        }
        const DWORD r =
            MsgWaitForMultipleObjectsEx(1, &w.event.h, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (r != WAIT_OBJECT_0 + 1)
            continue;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                ExitProcess(static_cast<UINT>(msg.wParam));  // nothing is left to wait for
            if (isInput(msg.message) && msg.hwnd && blocked.count(GetAncestor(msg.hwnd, GA_ROOT)))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (busy)
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    }
}

// The jobs whose records come while the message loop runs.
std::set<Background::State*>& backgrounds() {
    static std::set<Background::State*> s;
    return s;
}

}  // namespace

struct Background::State {
    std::unique_ptr<Worker> worker;
    std::string volume;
    Records records;
    ULONGLONG lastProgress = 0;
    std::function<void(unsigned long)> ended;
    bool running = false;

    void finish(unsigned long code) {
        running = false;
        backgrounds().erase(this);
        if (backgrounds().empty())
            KillTimer(jobWindow(), 1);
        if (code == kTimedOut)
            giveUp(std::move(worker), volume);
        else if (worker)
            returnWorker(std::move(worker));
        if (ended) {
            const auto call = std::move(ended);
            call(code);
        }
    }
    void poll() {
        if (!running)
            return;
        auto feed = [&](std::string_view data) {
            lastProgress = GetTickCount64();
            return records.feed(data);
        };
        if (!worker->poll(feed) || records.ended)
            return finish(records.ended ? records.error : ERROR_BROKEN_PIPE);
        if (GetTickCount64() - lastProgress >= kDeadlineMs)
            finish(kTimedOut);
    }
};

namespace {

void lookForRecords() {
    // A copy: a job's end may start or end others.
    const std::vector<Background::State*> now(backgrounds().begin(), backgrounds().end());
    for (Background::State* s : now)
        if (backgrounds().count(s))
            s->poll();
}

}  // namespace

std::string volumeOf(std::string_view path) {
    const std::string root = core::rootOf(path, core::PathStyle::Windows);
    std::string key;
    for (const char c : root)
        key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    while (key.size() > 2 && key.back() == '\\') key.pop_back();
    return key;
}

void run(Kind kind, std::string_view volume, std::string_view payload, const Take& take) {
    const std::uint32_t id = nextId();
    std::unique_ptr<Worker> w = begin(kind, volume, payload, id);
    Records records;
    records.id = id;
    records.take = take;
    ULONGLONG lastProgress = GetTickCount64();
    const Wait how = waitFor(*w, records, lastProgress, INFINITE);
    if (how == Wait::TimedOut) {
        giveUp(std::move(w), std::string(volume));
        throw EInOutError(kTimedOut);
    }
    if (!records.ended)
        throw EInOutError(ERROR_BROKEN_PIPE);  // the worker died
    returnWorker(std::move(w));
    if (records.error)
        throw EInOutError(records.error);
}

Background::Background(Kind kind, std::string_view volume, std::string_view payload, Take take,
                       std::function<void(unsigned long)> ended)
    : state_(std::make_shared<State>()) {
    const std::uint32_t id = nextId();
    state_->volume = std::string(volume);
    state_->records.id = id;
    state_->records.take = std::move(take);
    state_->ended = std::move(ended);
    state_->worker = begin(kind, volume, payload, id);
    state_->lastProgress = GetTickCount64();
    state_->running = true;
    backgrounds().insert(state_.get());
    SetTimer(jobWindow(), 1, kLookMs, nullptr);  // records, and the deadline while none come
}

Background::~Background() {
    if (state_->running) {
        backgrounds().erase(state_.get());
        if (backgrounds().empty())
            KillTimer(jobWindow(), 1);
        state_->ended = nullptr;
        state_->worker.reset();  // it ends once it finds its pipe closed, or with the program
    }
}

bool Background::Running() const {
    return state_->running;
}

bool Background::WaitFor(unsigned ms) {
    if (!state_->running)
        return true;
    const std::shared_ptr<State> keep = state_;
    const Wait how = waitFor(*keep->worker, keep->records, keep->lastProgress, ms);
    if (!keep->running)
        return true;
    if (how == Wait::Capped)
        return false;
    keep->finish(how == Wait::TimedOut ? kTimedOut
                 : keep->records.ended ? keep->records.error
                                       : ERROR_BROKEN_PIPE);
    return true;
}

void startEarly() {
    if (idleWorker() || earlyWorker().valid())
        return;
    // On a thread of its own: under Wine, CreateProcess returns only once the new process runs.
    // The thread is waited for until it runs: a thread starts only when no library is being
    // loaded, and the program's own start loads several.
    const Handle running(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    earlyWorker() = std::async(std::launch::async, [event = running.h] {
        SetEvent(event);
        return startWorker();
    });
    WaitForSingleObject(running.h, INFINITE);
}

void serveIfWorker() {
    wchar_t value[64] = {};
    const DWORD n = GetEnvironmentVariableW(kRoleVariable, value, 64);
    if (n == 0 || n >= 64)
        return;
    SetEnvironmentVariableW(kRoleVariable, nullptr);
    wchar_t* end = nullptr;
    const unsigned long long pipe = std::wcstoull(value, &end, 16);
    if (!end || *end != L'\0' || end == value)
        return;
    const HANDLE h = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(pipe));
    if (GetFileType(h) != FILE_TYPE_PIPE)
        return;  // not started as a worker: the variable came from elsewhere
    serve(h);
}

namespace {

// Every program of this system layer takes the worker role here, before its own start.
const bool servedAsWorker = (serveIfWorker(), false);

}  // namespace

}  // namespace sys::jobs
