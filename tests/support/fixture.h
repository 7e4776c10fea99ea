// SPDX-License-Identifier: MIT
// Real temporary folders and files for the tests.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "launch-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
        chmod(path_.c_str(), 0755);  // reachable for the unprivileged cases
    }
    ~TempDir() {
        std::error_code ec;
        // Give back every permission first, so that unreadable folders go too.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                chmod(it->path().c_str(), 0755);
        chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& content = "x") {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const ssize_t n = write(fd, content.data(), content.size());
    close(fd);
    if (n != static_cast<ssize_t>(content.size()))
        throw std::runtime_error("short write");
}

inline void makeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot mkdir " + path);
}

inline void makeFifo(const std::string& path) {
    if (mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo " + path);
}

// A bound Unix socket, left in place as a file-system entry.
inline void makeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    const int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    close(fd);
    if (rc != 0)
        throw std::runtime_error("bind " + path);
}

inline void makeLink(const std::string& target, const std::string& path) {
    if (symlink(target.c_str(), path.c_str()) != 0)
        throw std::runtime_error("symlink " + path);
}

// Makes this process the unprivileged user "nobody" for good; false when that is not allowed.
inline bool becomeNobody() {
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
           setresuid(65534, 65534, 65534) == 0;
}

// Runs `body` in a child process as the unprivileged user "nobody" (root bypasses permission
// checks, so access-denied cases need a real unprivileged process) and returns its exit status:
// 100 when the child could not drop its privileges, 101 when it did not exit normally, -1 when
// it could not be started. Not being root, the caller is unprivileged already: the body then
// runs in this process and its result is returned.
inline int runAsNobody(const std::function<int()>& body) {
    if (geteuid() != 0)
        return body();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!becomeNobody())
            _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// The processes whose parent is this one, with their states from /proc ('Z': ended, unreaped).
inline std::vector<std::pair<pid_t, char>> childProcesses() {
    std::vector<std::pair<pid_t, char>> found;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(e.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            ppid == getpid())
            found.emplace_back(static_cast<pid_t>(std::stol(name)), state);
    }
    return found;
}

}  // namespace fixture
