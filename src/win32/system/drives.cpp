// SPDX-License-Identifier: MIT
#include "drives.h"

#include <windows.h>
#include <winnetwk.h>

#include <memory>
#include <optional>

#include "core/drives.h"
#include "core/paths.h"
#include "errors.h"
#include "jobs.h"
#include "text.h"
#include "textrules.h"

namespace sys {

namespace {

bool fill(Drive& drive, std::string_view record) {
    if (record.size() < 3)
        return false;
    switch (static_cast<unsigned char>(record[1])) {
        case DRIVE_REMOVABLE:
            drive.type = DriveType::Removable;
            break;
        case DRIVE_FIXED:
            drive.type = DriveType::Fixed;
            break;
        case DRIVE_REMOTE:
            drive.type = DriveType::Remote;
            break;
        case DRIVE_CDROM:
            drive.type = DriveType::CDRom;
            break;
        case DRIVE_RAMDISK:
            drive.type = DriveType::RamDisk;
            break;
        default:
            return false;  // unknown, or no root folder
    }
    drive.remoteName = record[2] != 0;
    drive.name = std::string(record.substr(3));
    drive.known = true;
    return true;
}

// The volume a job on the drive is filed under (as jobs::volumeOf names it).
std::string volumeOfDrive(char letter) {
    return {letter, ':'};
}

// Reads the facts of drives in a worker, one drive after the other; when one gives no answer,
// the reading goes on with the next in a new worker, and that drive keeps what is known.
class FactsReading {
  public:
    FactsReading(std::vector<Drive> drives, std::function<void(const std::vector<Drive>&)> later)
        : drives_(std::move(drives)), later_(std::move(later)) {}

    void start() {
        if (started_)
            return;
        started_ = true;
        next();
    }

    const std::vector<Drive>& drives() const { return drives_; }
    bool waitFor(DWORD ms) {
        const ULONGLONG end = GetTickCount64() + ms;
        while (job_ && job_->Running()) {
            const ULONGLONG now = GetTickCount64();
            if (now >= end || !job_->WaitFor(static_cast<unsigned>(end - now)))
                return false;
        }
        return !job_ || !job_->Running();
    }
    void tellLater() { telling_ = true; }
    bool later() const { return static_cast<bool>(later_); }

  private:
    void next() {
        std::string letters;
        for (std::size_t i = from_; i < drives_.size(); ++i) letters.push_back(drives_[i].letter);
        if (letters.empty()) {
            job_.reset();
            return;
        }
        try {
            job_ = std::make_unique<jobs::Background>(
                jobs::Kind::Drives, volumeOfDrive(letters[0]), letters,
                [this](char type, std::string_view data) { take(type, data); },
                [this](unsigned long code) { ended(code); });
        } catch (const EInOutError&) {
            // A drive given up on before: it keeps what is known; on with the next.
            ++from_;
            next();
        }
    }
    void take(char type, std::string_view data) {
        if (type != jobs::kDrive || data.empty() || from_ >= drives_.size() ||
            drives_[from_].letter != data[0])
            return;
        if (!fill(drives_[from_], data))
            drives_.erase(drives_.begin() + static_cast<std::ptrdiff_t>(from_));
        else
            ++from_;
        // The worker goes on to the next drive: if that one gives no answer, it is the one held
        // as stuck, and the drives that answered stay usable.
        if (job_ && from_ < drives_.size())
            job_->SetVolume(volumeOfDrive(drives_[from_].letter));
        if (telling_ && later_)
            later_(drives_);
    }
    void ended(unsigned long code) {
        if (code != 0 && from_ < drives_.size())
            ++from_;               // the drive that did not answer keeps what is known
        ended_ = std::move(job_);  // reported from inside it: it goes at the next end
        next();
        if (code != 0 && telling_ && later_)
            later_(drives_);
    }

    std::vector<Drive> drives_;
    std::function<void(const std::vector<Drive>&)> later_;
    std::unique_ptr<jobs::Background> job_, ended_;
    std::size_t from_ = 0;
    bool telling_ = false;
    bool started_ = false;
};

// The letters of the drives the system reports as present, a to z, in lower case.
std::string presentLetters() {
    std::string out;
    const DWORD letters = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (letters & (1u << i))
            out.push_back(static_cast<char>('a' + i));
    return out;
}

// The letters factsAhead read at the start, until the first reading of the drives takes them:
// under Wine each look at the letters asks the mount manager, a few milliseconds.
std::optional<std::string>& lettersAhead() {
    static std::optional<std::string> letters;
    return letters;
}

// The letters present: those read at the start the first time, then the system's anew.
std::string lettersNow() {
    std::optional<std::string> ahead;
    ahead.swap(lettersAhead());
    return ahead ? std::move(*ahead) : presentLetters();
}

// The reading that starts once the message loop runs, after the window has shown.
std::weak_ptr<FactsReading>& toStart() {
    static std::weak_ptr<FactsReading> r;
    return r;
}

void CALLBACK startReading(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (const std::shared_ptr<FactsReading> r = toStart().lock())
        r->start();
}

}  // namespace

std::vector<Drive> readDrives(std::function<void(const std::vector<Drive>&)> later,
                              std::shared_ptr<void>& pending) {
    std::vector<Drive> present;
    const std::string letters = lettersNow();
    for (const char letter : letters) {
        Drive drive;
        drive.letter = letter;
        drive.type = DriveType::Remote;  // until known: a drive that does not answer
        drive.known = false;
        present.push_back(std::move(drive));
    }
    auto reading = std::make_shared<FactsReading>(std::move(present), std::move(later));
    if (!reading->later()) {
        reading->start();
        reading->waitFor(INFINITE);
        return reading->drives();
    }
    // The letters alone now. The facts were asked ahead when the program started: they are
    // taken as they come (mostly before the window shows, jobs::takeRecordsNow). Otherwise they
    // are asked once the message loop runs (a timer's message comes when nothing else is
    // waiting: the window has shown and drawn itself by then), so that the worker stays free
    // for the start folder.
    reading->tellLater();
    pending = reading;
    if (!letters.empty() && jobs::sentAhead(jobs::Kind::Drives, letters)) {
        reading->start();
    } else {
        toStart() = reading;
        SetTimer(nullptr, 0, 0, startReading);
    }
    return reading->drives();
}

jobs::Ahead factsAhead() {
    const std::string letters = presentLetters();
    lettersAhead() = letters;
    return {jobs::Kind::Drives, letters.empty() ? std::string() : volumeOfDrive(letters[0]),
            letters};
}

std::vector<Drive> readDrives() {
    std::shared_ptr<void> pending;
    return readDrives({}, pending);
}

std::string driveText(const Drive& drive) {
    core::DriveKind kind = core::DriveKind::Fixed;
    switch (drive.type) {
        case DriveType::Removable:
            kind = core::DriveKind::Removable;
            break;
        case DriveType::Remote:
            kind = drive.remoteName ? core::DriveKind::Remote : core::DriveKind::Fixed;
            break;
        case DriveType::CDRom:
            kind = core::DriveKind::CDRom;
            break;
        case DriveType::RamDisk:
            kind = core::DriveKind::RamDisk;
            break;
        case DriveType::Fixed:
            break;
    }
    if (!drive.known)
        kind = core::DriveKind::Removable;  // nothing but the letter is known
    return core::driveEntryText(core::PathStyle::Windows, kind, std::string(1, drive.letter),
                                drive.name, true, textRules());
}

}  // namespace sys
