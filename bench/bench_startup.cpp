// Time from process start to the window first shown (taken on by the window manager), for the
// launcher and for a minimal Qt Widgets window, in the same run on the same display.
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common.h"

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, wmPid = 0;

    // Whether the window manager has taken on a window of process `pid`.
    bool managesWindowOf(pid_t pid) const {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> list(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr),
            &std::free);
        if (!list)
            return false;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        const int n = xcb_get_property_value_length(list.get()) / 4;
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> p(
                xcb_get_property_reply(
                    c, xcb_get_property(c, 0, windows[i], wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
                &std::free);
            if (p && xcb_get_property_value_length(p.get()) == 4 &&
                *static_cast<const uint32_t*>(xcb_get_property_value(p.get())) ==
                    static_cast<uint32_t>(pid))
                return true;
        }
        return false;
    }
};

double startUntilShown(const Display& d, const std::string& program, const std::string& folder,
                       const char* option = nullptr) {
    const auto t0 = bench::Clock::now();
    const char* argv[] = {program.c_str(), option, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) !=
        0)
        return -1;
    posix_spawn_file_actions_destroy(&actions);
    double shown = -1;
    pollfd pfd{xcb_get_file_descriptor(d.c), POLLIN, 0};
    while (shown < 0 && bench::msSince(t0) < 10000) {
        poll(&pfd, 1, 20);
        bool changed = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(d.c)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == d.clientList)
                changed = true;
            std::free(e);
        }
        if (changed && d.managesWindowOf(pid))
            shown = bench::msSince(t0);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <launcher> <minimal window>\n", argv[0]);
        return 2;
    }
    Display d;
    d.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.c)) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    d.root = xcb_setup_roots_iterator(xcb_get_setup(d.c)).data->root;
    d.clientList = atom(d.c, "_NET_CLIENT_LIST");
    d.wmPid = atom(d.c, "_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(d.c, d.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d.c);

    bench::Folder folder("startup");
    bench::makeFiles(folder.path(), 20);
    const std::string launcherPath = std::filesystem::absolute(argv[1]).string();
    const std::string minimalPath = std::filesystem::absolute(argv[2]).string();
    std::vector<double> launcher, minimal, measuring;
    for (int i = 0; i < 21; ++i) {
        launcher.push_back(startUntilShown(d, launcherPath, folder.path()));
        minimal.push_back(startUntilShown(d, minimalPath, folder.path()));
        measuring.push_back(startUntilShown(d, minimalPath, folder.path(), "--measure-font"));
    }
    const double l = bench::median(launcher), m = bench::median(minimal);
    const double f = bench::median(measuring);
    std::printf(
        "start-up to window shown (median of 21): launcher %.1f ms, minimal Qt window %.1f ms, "
        "ratio %.2f (goal: 1.2 at most); minimal window that measures its font first %.1f ms, "
        "ratio %.2f\n",
        l, m, l / m, f, l / f);
    xcb_disconnect(d.c);
    return 0;
}
