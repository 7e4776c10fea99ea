// SPDX-License-Identifier: MIT
#include "threadlimit.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sys {

namespace {

// The probe threads wait until the last one has started, so that they all run at once.
struct Gate {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t open = PTHREAD_COND_INITIALIZER;
    bool opened = false;
};

void* waitAtGate(void* arg) {
    auto* gate = static_cast<Gate*>(arg);
    pthread_mutex_lock(&gate->mutex);
    while (!gate->opened) pthread_cond_wait(&gate->open, &gate->mutex);
    pthread_mutex_unlock(&gate->mutex);
    return nullptr;
}

// How many processes and threads the whole system runs now: the total of /proc/loadavg's
// "running/total" field; 0 when it cannot be read.
unsigned long systemTasks() {
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    const char* slash = std::strchr(text, '/');
    return slash ? std::strtoul(slash + 1, nullptr, 10) : 0;
}

}  // namespace

std::string threadsRefused(int count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY)
        return {};
    // The user's processes and threads are some of the system's: while the whole system runs
    // so few that `count` more stay under the limit, the limit cannot refuse them, and the
    // probe (which costs the start-up half a millisecond) is not needed.
    if (const unsigned long tasks = systemTasks();
        tasks > 0 && limit.rlim_cur != RLIM_INFINITY &&
        tasks + static_cast<unsigned long>(count) < limit.rlim_cur)
        return {};
    Gate gate;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::size_t{64} * 1024);
    std::vector<pthread_t> started;
    int error = 0;
    for (int i = 0; i < count && error == 0; ++i) {
        pthread_t t{};
        error = pthread_create(&t, &attr, waitAtGate, &gate);
        if (error == 0)
            started.push_back(t);
    }
    pthread_attr_destroy(&attr);
    pthread_mutex_lock(&gate.mutex);
    gate.opened = true;
    pthread_cond_broadcast(&gate.open);
    pthread_mutex_unlock(&gate.mutex);
    for (pthread_t t : started) pthread_join(t, nullptr);
    if (error == 0)
        return {};
    if (error == EAGAIN && limit.rlim_cur != RLIM_INFINITY)
        return "too few processes or threads allowed: the limit RLIMIT_NPROC (ulimit -u) is " +
               std::to_string(limit.rlim_cur) + " for all of this user's processes and threads";
    return std::string("cannot start threads: ") + std::strerror(error);
}

}  // namespace sys
