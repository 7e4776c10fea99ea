// SPDX-License-Identifier: MIT
// Time from process start to the window fully drawn, for the launcher and for a minimal Qt
// window that draws a list of text, in alternating rounds on the same display. "Fully drawn" is
// watched with the X Damage extension on the program's own window: the moment 99.5% of its
// pixels have been drawn by the program, not the moment the window manager took it on.
#include <poll.h>
#include <signal.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "common.h"

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Which pixels of a window have been drawn since it was created.
struct Coverage {
    uint16_t width = 0, height = 0;
    std::vector<uint8_t> drawn;
    std::size_t count = 0;

    void add(const xcb_rectangle_t& geometry, const xcb_rectangle_t& area) {
        if (geometry.width != width || geometry.height != height) {
            width = geometry.width;
            height = geometry.height;
            drawn.assign(std::size_t{width} * height, 0);
            count = 0;
        }
        const int x1 = std::min<int>(area.x + area.width, width);
        const int y1 = std::min<int>(area.y + area.height, height);
        for (int y = std::max<int>(area.y, 0); y < y1; ++y)
            for (int x = std::max<int>(area.x, 0); x < x1; ++x) {
                uint8_t& d =
                    drawn[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
                count += d == 0;
                d = 1;
            }
    }
    bool full() const { return width > 0 && count * 1000 >= std::size_t{width} * height * 995; }
};

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t wmPid = 0;
    uint8_t damageEvent = 0;

    bool open() {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return false;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (!ext || !ext->present)
            return false;
        damageEvent = static_cast<uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
        std::free(xcb_damage_query_version_reply(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        wmPid = atom(c, "_NET_WM_PID");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        return true;
    }

    bool ownedBy(xcb_window_t w, pid_t pid) const {
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmPid, XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr),
            &std::free);
        return p && xcb_get_property_value_length(p.get()) == 4 &&
               *static_cast<const uint32_t*>(xcb_get_property_value(p.get())) ==
                   static_cast<uint32_t>(pid);
    }
};

struct Start {
    double mapped = -1;  // the program's window mapped
    double drawn = -1;   // 99.5% of its pixels drawn
};

// Starts `argv` in `folder` and waits until its window is fully drawn. The window must carry the
// started process's id, unless `traced` (the program then runs under a tracer).
Start startUntilDrawn(const Display& d, const std::vector<const char*>& command,
                      const std::string& folder, bool traced = false) {
    Start result;
    const auto t0 = bench::Clock::now();
    std::vector<const char*> argv = command;
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;  // a process group of its own, so that a tracer goes with it
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // Qt's start-up notes
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes,
                                     const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    const auto ours = [&](xcb_window_t w) { return traced || d.ownedBy(w, pid); };
    if (spawned != 0)
        return result;
    std::map<xcb_window_t, Coverage> windows;  // top-level windows created since the start
    pollfd pfd{xcb_get_file_descriptor(d.c), POLLIN, 0};
    while (result.drawn < 0 && bench::msSince(t0) < 10000) {
        poll(&pfd, 1, 20);
        while (xcb_generic_event_t* e = xcb_poll_for_event(d.c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
                // Large windows only: not the 1x1 helper windows a toolkit makes.
                if (ev->parent == d.root && !ev->override_redirect && ev->width >= 100 &&
                    ev->height >= 100) {
                    windows[ev->window];
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(d.c, ev->window, XCB_CW_EVENT_MASK, &mask);
                    xcb_damage_create(d.c, xcb_generate_id(d.c), ev->window,
                                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                    xcb_flush(d.c);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (result.mapped < 0 && windows.count(ev->window) && ours(ev->window))
                    result.mapped = bench::msSince(t0);
            } else if (type == d.damageEvent) {
                const auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                const auto w = windows.find(ev->drawable);
                if (w != windows.end()) {
                    w->second.add(ev->geometry, ev->area);
                    if (result.drawn < 0 && w->second.full() && ours(ev->drawable))
                        result.drawn = bench::msSince(t0);
                }
            }
            std::free(e);
        }
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

Start startUntilDrawn(const Display& d, const std::string& program, const std::string& folder) {
    return startUntilDrawn(d, std::vector<const char*>{program.c_str()}, folder);
}

// The paths named in the file-system calls of one start up to the window fully drawn, from
// strace's log; the paths inside `folder` and the program's own folder are left out.
std::set<std::string> pathsOfStart(const Display& d, const std::string& program,
                                   const std::string& folder, const std::string& log) {
    startUntilDrawn(
        d, {"strace", "-f", "-qq", "-e", "trace=file,desc", "-o", log.c_str(), program.c_str()},
        folder, true);
    const std::string own = std::filesystem::path(program).parent_path().string();
    const std::regex quoted("\"(/[^\"]*)\"");
    std::set<std::string> paths;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) {
            const std::string path = (*m)[1];
            if (path.rfind(folder, 0) != 0 && path.rfind(own, 0) != 0)
                paths.insert(path);
        }
    std::filesystem::remove(log);
    return paths;
}

// The mount points of the mount table, with its octal escapes (\040 for a space) undone.
std::set<std::string> mountPoints() {
    std::set<std::string> points;
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        std::string plain;
        for (std::size_t i = 0; i < point.size(); ++i) {
            if (point[i] == '\\' && i + 3 < point.size()) {
                plain += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                plain += point[i];
            }
        }
        points.insert(plain);
    }
    return points;
}

// What the launcher's start touches beyond the minimal window's: the mount table and its mount
// points are its own business; icon themes, image and icon-engine plugins and MIME data are not.
void compareFileSystemCalls(const Display& d, const std::string& launcher,
                            const std::string& minimal, const std::string& folder) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
        std::printf("file-system calls: strace is not installed, not checked\n");
        return;
    }
    const std::string log = folder + "/../launch-bench-strace.log";
    const std::set<std::string> base = pathsOfStart(d, minimal, folder, log);
    const std::set<std::string> points = mountPoints();
    std::vector<std::string> extra;
    int unwanted = 0;
    for (const std::string& p : pathsOfStart(d, launcher, folder, log)) {
        if (base.count(p) || points.count(p) || p == "/proc/self/mountinfo")
            continue;
        extra.push_back(p);
        unwanted +=
            p.find("/icons") != std::string::npos || p.find("/imageformats") != std::string::npos ||
            p.find("/iconengines") != std::string::npos || p.find("/mime") != std::string::npos;
    }
    std::printf(
        "file-system calls up to the first full paint: %zu paths beyond the minimal window's "
        "(start folder, mount table and mount points aside), %d of them icon themes, image or "
        "icon-engine "
        "plugins or MIME data (goal: none)\n",
        extra.size(), unwanted);
    for (std::size_t i = 0; i < extra.size() && i < 40; ++i)
        std::printf("  %s\n", extra[i].c_str());
}

struct Series {
    std::vector<double> mapped, drawn;
    void add(const Start& s) {
        mapped.push_back(s.mapped);
        drawn.push_back(s.drawn);
    }
};

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <launcher> <minimal window> [rounds]\n", argv[0]);
        return 2;
    }
    Display d;
    if (!d.open()) {
        std::fprintf(stderr, "no display with the Damage extension\n");
        return 2;
    }
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 11;
    bench::Folder folder("startup");  // an empty start folder
    const std::string launcherPath = std::filesystem::absolute(argv[1]).string();
    const std::string minimalPath = std::filesystem::absolute(argv[2]).string();
    Series launcher, minimal;
    startUntilDrawn(d, minimalPath, folder.path());  // warms the caches for both
    startUntilDrawn(d, launcherPath, folder.path());
    for (int i = 0; i < rounds; ++i) {
        launcher.add(startUntilDrawn(d, launcherPath, folder.path()));
        minimal.add(startUntilDrawn(d, minimalPath, folder.path()));
    }
    const double l = bench::median(launcher.drawn), m = bench::median(minimal.drawn);
    std::printf(
        "start-up to the window fully drawn, empty folder (median of %d alternating rounds):\n"
        "  launcher %.1f ms (mapped at %.1f ms), minimal Qt window with a list of text %.1f ms "
        "(mapped at %.1f ms), ratio %.2f (goal: 1.10 at most)\n",
        rounds, l, bench::median(launcher.mapped), m, bench::median(minimal.mapped), l / m);
    compareFileSystemCalls(d, launcherPath, minimalPath, folder.path());
    xcb_disconnect(d.c);
    return 0;
} catch (const std::exception& e) {  // reported once the locals (folders, mounts) are cleaned up
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
}
