// SPDX-License-Identifier: MIT
// Small timing helpers for the benchmarks: folders made for the run, medians, and the time of a
// shell command run beside the code measured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of `runs` timings of `f`, in milliseconds.
inline double timeMs(int runs, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        t.push_back(msSince(t0));
    }
    return median(t);
}

// Runs `command` with /bin/sh in `folder` and waits for it.
inline void shell(const std::string& command, const std::string& folder) {
    const std::string line = "cd '" + folder + "' && " + command;
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return;
    int status = 0;
    waitpid(pid, &status, 0);
}

// A folder for the run, removed at the end.
class Folder {
  public:
    explicit Folder(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / ("launch-bench-" + name)).string()) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Names like a real folder's: about 46 bytes, Latin and Cyrillic words mixed (either may come
// first), mixed case, a date, a number that makes each name unique and an extension.
inline std::string nameFor(std::size_t i) {
    static const char* cyrillic[] = {
        "Отчёт",    "договор", "Фото",   "счёт", "Презентация", "письмо",    "Смета", "заявка",
        "Протокол", "акт",     "Бюджет", "план", "Записка",     "ведомость", "Макет", "черновик"};
    static const char* latin[] = {"Berlin",  "draft",  "Invoice", "scan",   "Project", "final",
                                  "Meeting", "copy",   "Budget",  "notes",  "Report",  "backup",
                                  "Photo",   "review", "Order",   "summary"};
    static const char* extensions[] = {".pdf", ".txt", ".JPG", ".docx", ".odt", ".png"};
    const auto h = static_cast<std::uint32_t>(i * 2654435761u);
    const char* c = cyrillic[h % 16];
    const char* l = latin[(h >> 4) % 16];
    char tail[64];
    std::snprintf(tail, sizeof tail, " %04u-%02u-%02u_%02u%02u (%zu)%s", 2000 + (h >> 8) % 25,
                  1 + (h >> 13) % 12, 1 + (h >> 17) % 28, (h >> 3) % 24, (h >> 9) % 60, i,
                  extensions[(h >> 22) % 6]);
    return (h & 0x80000000u) ? std::string(c) + " " + l + tail : std::string(l) + " " + c + tail;
}

inline void makeFiles(const std::string& folder, std::size_t n) {
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (std::size_t i = 0; i < n; ++i) {
        const int fd = openat(dfd, nameFor(i).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0)
            close(fd);
    }
    close(dfd);
}

inline void makeFolders(const std::string& folder, std::size_t n) {
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (std::size_t i = 0; i < n; ++i) mkdirat(dfd, nameFor(i).c_str(), 0755);
    close(dfd);
}

}  // namespace bench
