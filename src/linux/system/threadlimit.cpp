// SPDX-License-Identifier: MIT
#include "threadlimit.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cerrno>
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

}  // namespace

std::string threadsRefused(int count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY)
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
