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

// Names like a real folder's: mixed case and lengths.
inline std::string nameFor(std::size_t i) {
    static const char* stems[] = {"Report",    "photo", "IMG_", "notes",
                                  "Übersicht", "data",  "a",    "Zeta"};
    return std::string(stems[i % 8]) + "-" + std::to_string(i * 7919 % 1000003) +
           (i % 3 ? ".txt" : ".JPG");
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
