// SPDX-License-Identifier: MIT
#include "jobs.h"

#include <windows.h>
#include <winnetwk.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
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

// The whole records at the front of `data`, each given to each(type, body) until it returns
// false; returns how many bytes the records it was given take.
template <class Each>
std::size_t eachRecord(std::string_view data, Each&& each) {
    std::size_t off = 0;
    while (data.size() - off >= 5) {
        const std::uint32_t n = getU32(data.data() + off + 1);
        if (data.size() - off - 5 < n)
            break;
        const char type = data[off];
        const std::string_view body = data.substr(off + 5, n);
        off += 5 + n;
        if (!each(type, body))
            break;
    }
    return off;
}

// Whether a record ends the job `id`.
bool endsJob(char type, std::string_view body, std::uint32_t id) {
    return (type == kDone || type == kError) && body.size() >= 4 && getU32(body.data()) == id;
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

constexpr DWORD kVolumeLabel = 0x8;       // FILE_ATTRIBUTE_VOLUME (not in the SDK headers)
constexpr ULONG kListingBytes = 1 << 16;  // one batch of a folder's entries
constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// Closes a folder opened for listing, also when writing an entry ends the worker early.
struct FolderCloser {
    void operator()(HANDLE folder) const {
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
    }
};

std::wstring rootOfWide(std::string_view path) {
    return widen(core::rootOf(path, core::PathStyle::Windows));
}

// Two calls of ntdll, which every process has loaded: taken from it here, they add no DLL to the
// program's imports (the SDK declares NtQueryDirectoryFile only for drivers).
struct Ntdll {
    using Query = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                   FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
    using ErrorOf = ULONG(NTAPI*)(NTSTATUS);
    Query queryDirectory = nullptr;
    ErrorOf errorOf = nullptr;
};

template <class F>
F ntdllCall(const char* name) {
    // Through void (*)(), which converts to any function type without a warning.
    using Any = void (*)();
    return reinterpret_cast<F>(
        reinterpret_cast<Any>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

const Ntdll& ntdll() {
    static const Ntdll calls{ntdllCall<Ntdll::Query>("NtQueryDirectoryFile"),
                             ntdllCall<Ntdll::ErrorOf>("RtlNtStatusToDosError")};
    return calls;
}

DWORD errorOf(NTSTATUS status) {
    return ntdll().errorOf ? ntdll().errorOf(status) : ERROR_GEN_FAILURE;
}

// One batch of a folder's entries as the system gives them (entries are 8-byte aligned).
struct Batch {
    std::vector<ULONGLONG> bytes = std::vector<ULONGLONG>(kListingBytes / sizeof(ULONGLONG));
    NTSTATUS status = 0;  // not STATUS_SUCCESS: the last batch, holding no entries
};

NTSTATUS queryBatch(HANDLE folder, Batch& batch, bool first) {
    IO_STATUS_BLOCK io = {};
    batch.status = ntdll().queryDirectory(
        folder, nullptr, nullptr, nullptr, &io, batch.bytes.data(), kListingBytes,
        FileDirectoryInformation, FALSE, nullptr, first ? TRUE : FALSE);
    if (batch.status == 0 && io.Information == 0)
        batch.status = kNoMoreFiles;
    return batch.status;
}

template <class Each>
void eachEntry(const Batch& batch, Each&& each) {
    const char* at = reinterpret_cast<const char*>(batch.bytes.data());
    for (;;) {
        const auto* entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(at);
        each(entry->FileAttributes,
             std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(WCHAR)));
        if (entry->NextEntryOffset == 0)
            return;
        at += entry->NextEntryOffset;
    }
}

// Gives every entry of an open folder to `each`, with the status that ended the listing
// (kNoMoreFiles once all were read). The batches are read on a thread of their own, so that the
// system's work on the next one (a stat per entry under Wine) goes on while this one is sent.
template <class Each>
NTSTATUS listFolder(HANDLE folder, Each&& each) {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Batch>> full, spare;
    bool stop = false;
    const auto read = [&] {
        for (bool first = true;; first = false) {
            std::unique_ptr<Batch> batch;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stop || !spare.empty(); });
                if (stop)
                    return;
                batch = std::move(spare.front());
                spare.pop_front();
            }
            const NTSTATUS status = queryBatch(folder, *batch, first);
            {
                const std::lock_guard<std::mutex> hold(lock);
                full.push_back(std::move(batch));
            }
            changed.notify_all();
            if (status != 0)
                return;
        }
    };
    for (int i = 0; i < 3; ++i) spare.push_back(std::make_unique<Batch>());
    std::thread reader;
    try {
        reader = std::thread(read);
    } catch (const std::system_error&) {
        // No thread: each batch is read here.
        for (bool first = true;; first = false) {
            Batch& batch = *spare.front();
            if (queryBatch(folder, batch, first) != 0)
                return batch.status;
            eachEntry(batch, each);
        }
    }
    NTSTATUS status = 0;
    while (status == 0) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return !full.empty(); });
            batch = std::move(full.front());
            full.pop_front();
        }
        status = batch->status;
        if (status == 0)
            eachEntry(*batch, each);
        {
            const std::lock_guard<std::mutex> hold(lock);
            spare.push_back(std::move(batch));
        }
        changed.notify_all();
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        stop = true;
    }
    changed.notify_all();
    reader.join();
    return status;
}

// One entry of a listing, sent when the list rules keep it.
void putEntry(Out& out, unsigned char flags, DWORD a, std::wstring_view name) {
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        if ((flags & kFolders) && !(a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) &&
            name != L"." && name != L"..")
            out.put(kFolder, narrow(name));
    } else if ((flags & kFiles) &&
               core::listedAsFile({false, (a & FILE_ATTRIBUTE_HIDDEN) != 0,
                                   (a & FILE_ATTRIBUTE_SYSTEM) != 0, (a & kVolumeLabel) != 0})) {
        out.put(kFile, narrow(name));
    }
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
        // The folder's entries in large batches straight from the system: under Wine this
        // skips the per-entry copying and short names of FindFirstFile/FindNextFile.
        const std::unique_ptr<void, FolderCloser> folder(
            CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (folder.get() == INVALID_HANDLE_VALUE)
            return out.fail(id, GetLastError());
        if (!ntdll().queryDirectory)
            return out.fail(id, ERROR_PROC_NOT_FOUND);
        const NTSTATUS status =
            listFolder(folder.get(), [&](DWORD attributes, std::wstring_view name) {
                putEntry(out, flags, attributes, name);
            });
        if (status != kNoMoreFiles && status != kNoSuchFile)
            return out.fail(id, errorOf(status));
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

// Posted to the job window for a look at once.
constexpr UINT kLookNow = WM_APP;

LRESULT CALLBACK jobWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER || message == kLookNow) {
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

    // Waits for what comes next, on a thread that may wait; empty once the worker has gone.
    std::string_view next() {
        std::memset(&overlapped, 0, sizeof overlapped);
        overlapped.hEvent = event.h;
        DWORD got = 0;
        if (!ReadFile(pipe.h, buffer, sizeof buffer, &got, &overlapped) &&
            (GetLastError() != ERROR_IO_PENDING ||
             !GetOverlappedResult(pipe.h, &overlapped, &got, TRUE)))
            got = 0;
        ResetEvent(event.h);
        broken = broken || got == 0;
        return {buffer, got};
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

// The worker of startEarly, while its start and the jobs sent ahead to it run on a thread of its
// own.
std::future<std::unique_ptr<Worker>>& earlyWorker() {
    static std::future<std::unique_ptr<Worker>> w;
    return w;
}

// How long a job waits for the early worker while it starts before the job starts one of its own:
// about what a start takes, so that waiting never costs much more than not waiting.
constexpr auto kEarlyWaitMs = std::chrono::milliseconds(250);

// Set by the early thread once its worker runs: from then on it is busy with the jobs sent ahead,
// which a volume may hold up, and a job does not wait for it.
std::atomic<bool>& earlyRunning() {
    static std::atomic<bool> running = false;
    return running;
}

// A job sent ahead: its records as the early thread reads them, until the job is begun and
// takes them.
struct AheadJob {
    Ahead job;
    std::uint32_t id = 0;
    bool begun = false;  // the program's thread alone reads and writes it
    Handle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};  // set while there is news
    // Set by the early thread once the worker is at this job (the ones before it have ended): a
    // job that gives no answer before that waits behind another, and is sent again elsewhere.
    std::atomic<bool> reached = false;

    // On the early thread: more records, and whether the job has ended (or its worker gone).
    void add(std::string_view data, bool last) {
        const std::lock_guard<std::mutex> hold(lock_);
        data_.append(data);
        closed_ = closed_ || last;
        SetEvent(event.h);
    }
    // As Worker::poll: what has come, given to `feed`; false once nothing more will come.
    template <class Feed>
    bool poll(Feed&& feed) {
        std::string got;
        bool closed = false;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            got.swap(data_);
            closed = closed_;
            if (!closed)
                ResetEvent(event.h);
        }
        if (!got.empty() && !feed(std::string_view(got)))
            return true;
        return !closed;
    }

  private:
    std::mutex lock_;
    std::string data_;
    bool closed_ = false;
};

std::vector<std::shared_ptr<AheadJob>>& aheadJobs() {
    static std::vector<std::shared_ptr<AheadJob>> jobs;
    return jobs;
}

// The volumes of jobs sent ahead that gave no answer in time: further jobs on them fail at once
// until the early worker is back from its call.
std::set<std::string>& aheadStuck() {
    static std::set<std::string> volumes;
    return volumes;
}

bool earlyReady() {
    return earlyWorker().valid() &&
           earlyWorker().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The job sent ahead with that kind and payload that has not been begun; none when there is no
// such job.
std::shared_ptr<AheadJob> findAhead(Kind kind, std::string_view payload) {
    for (const std::shared_ptr<AheadJob>& a : aheadJobs())
        if (!a->begun && a->job.kind == kind && a->job.payload == payload)
            return a;
    return nullptr;
}

// The same, now begun.
std::shared_ptr<AheadJob> beginAhead(Kind kind, std::string_view payload) {
    std::shared_ptr<AheadJob> a = findAhead(kind, payload);
    if (a)
        a->begun = true;
    return a;
}

// On the early thread: sends the jobs ahead to the new worker and reads their records, handing
// each job its own, until the last has ended or the worker has gone.
void readAhead(Worker& w, const std::vector<std::shared_ptr<AheadJob>>& jobs) {
    std::string messages;
    for (const std::shared_ptr<AheadJob>& a : jobs) {
        std::string body;
        putU32(body, a->id);
        body.append(a->job.payload);
        frame(messages, static_cast<char>(a->job.kind), body);
    }
    std::size_t current = 0;
    if (send(w, messages)) {
        if (!jobs.empty())
            jobs[0]->reached = true;
        std::string partial;
        while (current < jobs.size()) {
            const std::string_view got = w.next();
            if (got.empty())
                break;
            partial.append(got);
            std::size_t from = 0;  // where the current job's records begin
            const std::size_t off = eachRecord(partial, [&](char type, std::string_view body) {
                if (endsJob(type, body, jobs[current]->id)) {
                    const auto end =
                        static_cast<std::size_t>(body.data() + body.size() - partial.data());
                    jobs[current++]->add(std::string_view(partial).substr(from, end - from), true);
                    if (current < jobs.size())
                        jobs[current]->reached = true;
                    from = end;
                }
                return current < jobs.size();
            });
            if (current < jobs.size() && off > from)
                jobs[current]->add(std::string_view(partial).substr(from, off - from), false);
            partial.erase(0, off);
        }
    } else {
        w.broken = true;
    }
    for (; current < jobs.size(); ++current) jobs[current]->add({}, true);  // the worker has gone
}

std::unique_ptr<Worker> takeWorker() {
    // The early worker, once its start and the jobs sent ahead to it are done; a job that does not
    // find it so starts one of its own (the jobs sent ahead may wait on a volume).
    if (earlyWorker().valid() &&
        earlyWorker().wait_for(earlyRunning() ? std::chrono::milliseconds(0) : kEarlyWaitMs) ==
            std::future_status::ready) {
        try {
            std::unique_ptr<Worker> early = earlyWorker().get();
            if (!idleWorker() && !early->broken)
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
    std::size_t fed = 0;  // bytes of the job that have come

    // False once the job has ended.
    bool feed(std::string_view data) {
        fed += data.size();
        partial.append(data);
        partial.erase(0, eachRecord(partial, [this](char type, std::string_view body) {
                          if (endsJob(type, body, id)) {
                              ended = true;
                              if (type == kError)
                                  error = body.size() >= 8 ? getU32(body.data() + 4)
                                                           : ERROR_GEN_FAILURE;
                          } else if (take && type != kDone && type != kError) {
                              take(type, body);  // an end of another job is not passed on
                          }
                          return !ended;
                      }));
        return !ended;
    }
};

// Whether the worker never began a job sent ahead, which is then asked afresh of another: nothing
// of it has come, and it did not time out once the worker was at it (it did not start, or the job
// is still behind one that waits on another volume).
bool neverBegun(const AheadJob& a, const Records& r, bool timedOut) {
    return !r.ended && r.fed == 0 && !(timedOut && a.reached);
}

std::uint32_t nextId() {
    static std::uint32_t id = 0;
    return ++id;
}

std::unique_ptr<Worker> begin(Kind kind, std::string_view volume, std::string_view payload,
                              std::uint32_t id) {
    dropReturned();
    if (!aheadStuck().empty() && earlyReady())
        aheadStuck().clear();
    if (stuckWorkers().count(std::string(volume)) || aheadStuck().count(std::string(volume)))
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

// `Source` is a Worker, or an AheadJob whose records the early thread reads.
template <class Source>
Wait waitFor(Source& w, Records& records, ULONGLONG& lastProgress, DWORD cap) {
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
    std::shared_ptr<AheadJob> ahead;  // or the job sent ahead, whose records it takes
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
        if (code == kTimedOut && ahead)
            aheadStuck().insert(volume);
        else if (code == kTimedOut)
            giveUp(std::move(worker), volume);
        else if (worker)
            returnWorker(std::move(worker));
        ahead.reset();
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
        if (!(ahead ? ahead->poll(feed) : worker->poll(feed)) || records.ended) {
            if (!records.ended && sendAgain(false))
                return;
            return finish(records.ended ? records.error : ERROR_BROKEN_PIPE);
        }
        if (GetTickCount64() - lastProgress >= kDeadlineMs && !sendAgain(true))
            finish(kTimedOut);
    }
    // A job sent ahead that the worker never began (`late`: its deadline has passed) is sent
    // again to a worker of its own; false when it is not such a job.
    bool sendAgain(bool late) {
        if (!ahead || !neverBegun(*ahead, records, late))
            return false;
        const Ahead job = ahead->job;
        ahead.reset();
        records.id = nextId();
        try {
            worker = begin(job.kind, job.volume, job.payload, records.id);
        } catch (const EInOutError& e) {
            finish(e.ErrorCode);
            return true;
        }
        lastProgress = GetTickCount64();
        return true;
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
    Records records;
    records.take = take;
    ULONGLONG lastProgress = GetTickCount64();
    if (const std::shared_ptr<AheadJob> ahead = beginAhead(kind, payload)) {
        records.id = ahead->id;
        const Wait how = waitFor(*ahead, records, lastProgress, INFINITE);
        if (records.ended) {
            if (records.error)
                throw EInOutError(records.error);
            return;
        }
        if (!neverBegun(*ahead, records, how == Wait::TimedOut)) {
            if (how != Wait::TimedOut)
                throw EInOutError(ERROR_BROKEN_PIPE);  // the worker died during the job
            aheadStuck().insert(std::string(volume));
            throw EInOutError(kTimedOut);
        }
        lastProgress = GetTickCount64();  // asked afresh below
    }
    const std::uint32_t id = nextId();
    std::unique_ptr<Worker> w = begin(kind, volume, payload, id);
    records.id = id;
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
    state_->volume = std::string(volume);
    state_->records.take = std::move(take);
    state_->ended = std::move(ended);
    state_->ahead = beginAhead(kind, payload);
    if (state_->ahead) {
        state_->records.id = state_->ahead->id;
    } else {
        state_->records.id = nextId();
        state_->worker = begin(kind, volume, payload, state_->records.id);
    }
    state_->lastProgress = GetTickCount64();
    state_->running = true;
    backgrounds().insert(state_.get());
    SetTimer(jobWindow(), 1, kLookMs, nullptr);  // records, and the deadline while none come
    // The first look as soon as the message loop runs, before it paints: records sent ahead
    // have often come by then.
    PostMessageW(jobWindow(), kLookNow, 0, 0);
}

Background::~Background() {
    if (state_->running) {
        backgrounds().erase(state_.get());
        if (backgrounds().empty())
            KillTimer(jobWindow(), 1);
        state_->ended = nullptr;
        state_->worker.reset();  // it ends once it finds its pipe closed, or with the program
        state_->ahead.reset();
    }
}

bool Background::Running() const {
    return state_->running;
}

void Background::SetVolume(std::string_view volume) {
    state_->volume = std::string(volume);
}

bool Background::WaitFor(unsigned ms) {
    if (!state_->running)
        return true;
    const std::shared_ptr<State> keep = state_;
    const Wait how = keep->ahead ? waitFor(*keep->ahead, keep->records, keep->lastProgress, ms)
                                 : waitFor(*keep->worker, keep->records, keep->lastProgress, ms);
    if (!keep->running)
        return true;
    if (how == Wait::Capped)
        return false;
    if (!keep->records.ended && keep->sendAgain(how == Wait::TimedOut))
        return keep->running ? WaitFor(ms) : true;
    keep->finish(how == Wait::TimedOut ? kTimedOut
                 : keep->records.ended ? keep->records.error
                                       : ERROR_BROKEN_PIPE);
    return true;
}

void startEarly(std::vector<Ahead> ahead) {
    if (earlyWorker().valid())
        return;
    std::vector<std::shared_ptr<AheadJob>> jobs;
    for (Ahead& a : ahead) {
        auto job = std::make_shared<AheadJob>();
        job->job = std::move(a);
        job->id = nextId();
        jobs.push_back(job);
    }
    aheadJobs() = jobs;
    // On a thread of its own: under Wine, CreateProcess returns only once the new process runs.
    // The thread is waited for until it runs: a thread starts only when no library is being
    // loaded, and the program's own start loads several. It is left to itself (a volume may keep
    // it waiting): its result comes through a promise, whose future never waits for the thread.
    const Handle running(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::promise<std::unique_ptr<Worker>> result;
    earlyWorker() = result.get_future();
    try {
        std::thread([event = running.h, result = std::move(result), jobs]() mutable {
            SetEvent(event);
            try {
                std::unique_ptr<Worker> w = startWorker();
                if (!jobs.empty()) {
                    earlyRunning() = true;
                    readAhead(*w, jobs);
                }
                result.set_value(std::move(w));
            } catch (...) {
                for (const std::shared_ptr<AheadJob>& a : jobs) a->add({}, true);
                result.set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        earlyWorker() = {};
        aheadJobs().clear();
        return;
    }
    WaitForSingleObject(running.h, INFINITE);
}

void takeRecordsNow(unsigned ms) {
    if (earlyWorker().valid())
        earlyWorker().wait_for(std::chrono::milliseconds(ms));
    lookForRecords();
}

bool sentAhead(Kind kind, std::string_view payload) {
    return findAhead(kind, payload) != nullptr;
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
