// SPDX-License-Identifier: MIT
// Calls that can wait on a volume, run as jobs in a worker process under a deadline.
//
// A worker is this same program started again in the worker role: it gets its end of a pipe by
// inheritance and its role from a variable of the environment block it is started with, never
// from the command line. It does nothing but the system calls of its jobs and writes framed
// records back. The program waits for a job's end while the window keeps drawing and answering
// a close request; a job that keeps answering goes on (with the busy pointer once it is long),
// and one that gives no answer for five seconds fails with ERROR_SEM_TIMEOUT (121), the code
// Windows gives for a network path that does not answer. The worker given up on is left to its
// call; until it has come back, a further job on the same volume fails at once the same way.
// Workers end with the program: they belong to a job object that is closed when it exits, so a
// worker stuck on a volume never keeps anything alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys::jobs {

constexpr unsigned long kTimedOut = 121;  // ERROR_SEM_TIMEOUT
constexpr unsigned kDeadlineMs = 5000;
constexpr unsigned kBusyAfterMs = 100;

enum class Kind : char {
    Read = 'R',        // a folder: entered in the worker, read back, listed, its case rules
    Attributes = 'A',  // the attributes of a path
    Drives = 'V',      // the facts of drive letters, one record per drive
};

// Flags of a Read job (the first byte of its payload).
enum : unsigned char { kEnter = 1, kFiles = 2, kFolders = 4, kCase = 8 };

// Records a worker writes: a type byte, a 32-bit length, the data.
enum : char {
    kFile = 'F',           // an ordinary file's name (UTF-8)
    kFolder = 'D',         // a subfolder's name
    kPath = 'P',           // the folder entered, as the system names it
    kCaseFlags = 'C',      // two bytes: preserves case, case-sensitive
    kAttributeBits = 'B',  // four bytes, little-endian
    kDrive = 'V',          // letter, type (GetDriveTypeW), has a remote name, the name
    kError = 'E',          // four bytes: the system error code; ends the job
    kDone = 'K',           // ends the job
};

using Take = std::function<void(char type, std::string_view data)>;

// The volume a path is on, as the key of the stuck workers: "c:", "\\server\share" (lower case).
std::string volumeOf(std::string_view path);

// Runs a job and waits for its end; `take` gets every record but the last. Raises EInOutError
// with the worker's error code, or kTimedOut. `onLong` is called once the wait has lasted a
// while (the busy pointer is shown then in any case).
void run(Kind kind, std::string_view volume, std::string_view payload, const Take& take);

// A job whose records come while the message loop runs. `ended` is called once, with 0 when the
// job is done, kTimedOut when it gave no answer within the deadline, else the error code.
class Background {
  public:
    Background(Kind kind, std::string_view volume, std::string_view payload, Take take,
               std::function<void(unsigned long)> ended);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool Running() const;
    // Waits for the job as `run` does, for at most `ms` milliseconds; true when it has ended.
    bool WaitFor(unsigned ms);
    // The volume the job is at now. A job that goes from volume to volume (the drives' facts)
    // moves it on, so that the one that gives no answer is the one held as stuck.
    void SetVolume(std::string_view volume);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// A job the program is known to ask for first, and so sent before it is asked.
struct Ahead {
    Kind kind;
    std::string volume;
    std::string payload;
};

// Takes the records that have come for the jobs of Background now, as the message loop does
// every few milliseconds: a window about to show shows with them. The jobs sent ahead that are
// still running are waited for first, for `ms` at most.
void takeRecordsNow(unsigned ms);

// Starts the worker that takes the first job now, on a thread of its own, so that its start runs
// alongside the program's own; the first job then finds it ready. A worker that cannot be started
// now is started by that job. The jobs `ahead` are sent to it as soon as it runs, in that order,
// and their records are read on that thread as they come: a job begun later with the same kind
// and payload (by run or Background) takes them, with the same deadline, instead of being sent.
void startEarly(std::vector<Ahead> ahead = {});

// Whether a job of that kind and payload was sent ahead and has not been begun yet.
bool sentAhead(Kind kind, std::string_view payload);

// In the worker role (see above), serves jobs until the program closes its end and then ends
// the process; otherwise returns at once.
void serveIfWorker();

}  // namespace sys::jobs
