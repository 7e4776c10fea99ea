// SPDX-License-Identifier: MIT
// What a user sees, timed from outside the program: from exec to the window fully drawn, and
// from a key press to the settled repaint, each beside its peer or floor in alternating rounds
// on the same display. Drawing is watched with the X Damage extension on the program's own
// window; keys and clicks are sent with XTest, as a keyboard would send them.
//   bench_outside startup <launcher> <minimal window> [rounds [peer window]]
//       start-up in an empty folder and in one of 1,000 files, against a minimal Qt window that
//       draws a list of text; with a peer window (minimal_window_lists), also against that in the
//       folder of 1,000 files (41 rounds unless told: a single start varies by about a tenth, so
//       the median of a few rounds would move by as much as the goal's margin)
//   bench_outside enter <launcher> <floor> <files> [rounds]
//       a Return in the folder list into a folder of <files> files, against one thread reading
//       it with getdents64 and sorting with ICU (floor_read_sort), exec to exit
//   bench_outside keys <launcher> <files> [rounds]
//       a prefix key in the file list of <files> files, a Latin and a Cyrillic first letter,
//       against an arrow key's repaint in the same list
//   bench_outside memory <launcher> <floor> <files> [rounds]
//       the peak memory beyond the names of a Return into a folder of <files> files: the
//       program's peak resident size (VmHWM) there less that of a Return into an empty folder,
//       less the names' bytes, per entry; beside the floor's and `ls -1`'s, measured alike
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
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
    xcb_keycode_t spare = 0;  // a keycode with no symbols, for keys the layout lacks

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
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(c, &xcb_test_id);
        if (!test || !test->present)
            return false;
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

    // The keycode that gives `keysym`, mapping the spare keycode to it when no key does. Done
    // before the measured program starts, so that it reads the keyboard map once.
    xcb_keycode_t keycodeFor(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> map(
            xcb_get_keyboard_mapping_reply(
                c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
                nullptr),
            &std::free);
        if (!map)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        const int per = map->keysyms_per_keycode;
        int unused = 0;
        for (int k = 0; k < count; ++k) {
            bool empty = true;
            for (int j = 0; j < per; ++j) {
                const xcb_keysym_t sym = syms[k * per + j];
                if (sym == keysym && j < 2)
                    return static_cast<xcb_keycode_t>(setup->min_keycode + k);
                empty = empty && sym == 0;
            }
            if (empty && k > 8)
                unused = setup->min_keycode + k;
        }
        if (!spare)
            spare = static_cast<xcb_keycode_t>(unused);
        if (!spare)
            return 0;
        const xcb_keysym_t both[2] = {keysym, keysym};
        xcb_change_keyboard_mapping(c, 1, spare, 2, both);
        xcb_flush(c);
        const xcb_keycode_t got = spare;
        spare = 0;  // the next key the layout lacks takes another one
        return got;
    }

    void key(xcb_keycode_t code) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(c);
    }

    // A click of the first button at (x, y) of `window`.
    void click(xcb_window_t window, int x, int y) {
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(
                c,
                xcb_translate_coordinates(c, window, root, static_cast<int16_t>(x),
                                          static_cast<int16_t>(y)),
                nullptr),
            &std::free);
        if (!at)
            return;
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, at->dst_x, at->dst_y,
                            0);
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(c);
    }
};

// A program started for a measurement, and its window once drawn; ended when it goes.
struct Running {
    pid_t pid = -1;
    xcb_window_t window = 0;
    uint16_t width = 0, height = 0;
    double mapped = -1;  // the program's window mapped
    double drawn = -1;   // 99.5% of its pixels drawn

    Running() = default;
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() {
        if (pid > 0) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

pid_t spawnIn(const std::vector<const char*>& command, const std::string& folder) {
    std::vector<const char*> argv = command;
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;  // a process group of its own, so that a tracer goes with it
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // Qt's start-up notes
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes,
                                     const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? pid : -1;
}

// Starts `command` in `folder` and waits until its window is fully drawn. The window must carry
// the started process's id, unless `traced` (the program then runs under a tracer).
void startUntilDrawn(const Display& d, Running& r, const std::vector<const char*>& command,
                     const std::string& folder, bool traced = false, double timeoutMs = 10000) {
    const auto t0 = bench::Clock::now();
    r.pid = spawnIn(command, folder);
    if (r.pid < 0)
        return;
    const auto ours = [&](xcb_window_t w) { return traced || d.ownedBy(w, r.pid); };
    std::map<xcb_window_t, Coverage> windows;  // top-level windows created since the start
    pollfd pfd{xcb_get_file_descriptor(d.c), POLLIN, 0};
    while (r.drawn < 0 && bench::msSince(t0) < timeoutMs) {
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
                if (r.mapped < 0 && windows.count(ev->window) && ours(ev->window))
                    r.mapped = bench::msSince(t0);
            } else if (type == d.damageEvent) {
                const auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                const auto w = windows.find(ev->drawable);
                if (w != windows.end()) {
                    w->second.add(ev->geometry, ev->area);
                    if (r.drawn < 0 && w->second.full() && ours(ev->drawable)) {
                        r.drawn = bench::msSince(t0);
                        r.window = ev->drawable;
                        r.width = ev->geometry.width;
                        r.height = ev->geometry.height;
                    }
                }
            }
            std::free(e);
        }
    }
}

double startUntilDrawn(const Display& d, const std::string& program, const std::string& folder) {
    Running r;
    startUntilDrawn(d, r, std::vector<const char*>{program.c_str()}, folder);
    return r.drawn;
}

// The milliseconds from `t0` to the last drawing on `window` that is followed by `quietMs`
// without any; -1 when nothing was drawn within `timeoutMs`. BENCH_TRACE=1 prints each drawing.
double settled(const Display& d, xcb_window_t window, bench::Clock::time_point t0, double quietMs,
               double timeoutMs) {
    static const bool trace = std::getenv("BENCH_TRACE") != nullptr;
    double last = -1;
    pollfd pfd{xcb_get_file_descriptor(d.c), POLLIN, 0};
    while (true) {
        const double now = bench::msSince(t0);
        if (last >= 0 ? now - last >= quietMs : now >= timeoutMs)
            return last;
        poll(&pfd, 1, 5);
        while (xcb_generic_event_t* e = xcb_poll_for_event(d.c)) {
            if ((e->response_type & 0x7f) == d.damageEvent) {
                const auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                if (ev->drawable == window) {
                    last = bench::msSince(t0);
                    if (trace)
                        std::printf("    %8.1f ms: %dx%d at %d,%d\n", last, ev->area.width,
                                    ev->area.height, ev->area.x, ev->area.y);
                }
            }
            std::free(e);
        }
    }
}

// Events already queued (drawing of earlier steps) are let go before a measured step.
void drain(const Display& d) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(d.c)) std::free(e);
}

// Points of the window, given in the window definition's 600x500 client pixels.
int scaledX(const Running& r, int x) {
    return x * r.width / 600;
}
int scaledY(const Running& r, int y) {
    return y * r.height / 500;
}

// The paths named in the file-system calls of one start up to the window fully drawn, from
// strace's log; the paths inside `folder` and the program's own folder are left out.
std::set<std::string> pathsOfStart(const Display& d, const std::string& program,
                                   const std::string& folder, const std::string& log) {
    {
        Running r;
        startUntilDrawn(d, r,
                        {"strace", "-f", "-qq", "-s", "4096", "-e", "trace=file,desc", "-o",
                         log.c_str(), program.c_str()},
                        folder, true);
    }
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

double ratio(double a, double b) {
    return a > 0 && b > 0 ? a / b : 0;
}

// The value below which a share `q` of the timings lie (nearest rank).
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty()
               ? -1
               : v[static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)))];
}

// Start-up in `folder`: the launcher and the minimal window in turn, each round in the other
// order than the one before (ABBA), so that neither is always the one that follows the other's
// end (its processes and windows going away). A start that never drew its window is counted
// apart, not timed. BENCH_TRACE=1 prints each round.
void startup(const Display& d, const std::string& launcher, const std::string& minimal,
             const std::string& folder, const char* what, int rounds,
             const char* yardstick = "minimal Qt window with a list of text",
             const char* goal = " (goal: 1.10 at most)") {
    static const bool trace = std::getenv("BENCH_TRACE") != nullptr;
    startUntilDrawn(d, minimal, folder);  // warms the caches for both
    startUntilDrawn(d, launcher, folder);
    std::vector<double> l, m;
    int failed = 0;
    const auto take = [&](std::vector<double>& into, const std::string& program) {
        const double ms = startUntilDrawn(d, program, folder);
        if (ms < 0)
            ++failed;
        else
            into.push_back(ms);
        return ms;
    };
    for (int i = 0; i < rounds; ++i) {
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = take(l, launcher);
            b = take(m, minimal);
        } else {
            b = take(m, minimal);
            a = take(l, launcher);
        }
        if (trace)
            std::printf("    round %d: launcher %.1f ms, minimal %.1f ms\n", i, a, b);
    }
    if (l.empty() || m.empty()) {
        std::printf("start-up, %s: a window was never drawn\n", what);
        return;
    }
    const double lm = bench::median(l), mm = bench::median(m);
    std::printf(
        "start-up to the window fully drawn, %s (median of %d alternating rounds, ABBA order):\n"
        "  launcher %.1f ms (middle half %.1f-%.1f), %s %.1f ms (%.1f-%.1f): ratio %.2f%s\n",
        what, rounds, lm, quantile(l, 0.25), quantile(l, 0.75), yardstick, mm, quantile(m, 0.25),
        quantile(m, 0.75), ratio(lm, mm), goal);
    if (failed > 0)
        std::printf("  %d starts never drew their window within 10 s and are left out\n", failed);
}

int startupMode(Display& d, int argc, char** argv) {
    if (argc < 4)
        return 2;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 41;
    const std::string launcher = std::filesystem::absolute(argv[2]).string();
    const std::string minimal = std::filesystem::absolute(argv[3]).string();
    {
        bench::Folder empty("startup");
        startup(d, launcher, minimal, empty.path(), "empty folder", rounds);
        compareFileSystemCalls(d, launcher, minimal, empty.path());
    }
    bench::Folder some("startup-1000");
    bench::makeFiles(some.path(), 1000);
    startup(d, launcher, minimal, some.path(), "folder of 1,000 files", rounds);
    if (argc > 5) {
        // Beside the goal's yardstick, the peer of the Windows one: it too reads the folder and
        // draws its names, and has the launcher's four controls.
        const std::string peer = std::filesystem::absolute(argv[5]).string();
        const char* label = "minimal Qt window with four controls listing its folder";
        startup(d, launcher, peer, some.path(), "folder of 1,000 files, against a peer", rounds,
                label, "");
    }
    return 0;
}

// A Return on the folder list's only subfolder, which holds `files` files: from the key press
// to the settled repaint of the window.
// Starts the launcher in `parent` and highlights the folder list's last entry, the subfolder;
// false when the window was never drawn.
bool highlightSubfolder(Display& d, Running& r, const std::string& launcher,
                        const std::string& parent, xcb_keycode_t end) {
    startUntilDrawn(d, r, {launcher.c_str()}, parent);
    if (r.drawn < 0)
        return false;
    // Focus the folder list on its first row, then highlight its last entry.
    d.click(r.window, scaledX(r, 48), scaledY(r, 40));
    settled(d, r.window, bench::Clock::now(), 200, 2000);
    d.key(end);
    settled(d, r.window, bench::Clock::now(), 200, 2000);
    drain(d);
    return true;
}

double enterOnce(Display& d, const std::string& launcher, const std::string& parent,
                 xcb_keycode_t end, xcb_keycode_t ret) {
    Running r;
    if (!highlightSubfolder(d, r, launcher, parent, end))
        return -1;
    const auto t0 = bench::Clock::now();
    d.key(ret);
    // The list is drawn once it is filled; a second of quiet after that is taken as settled.
    return settled(d, r.window, t0, 1000, 120000);
}

double floorOnce(const std::string& floor, const std::string& folder) {
    const auto t0 = bench::Clock::now();
    const pid_t pid = spawnIn({floor.c_str(), folder.c_str()}, folder);
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bench::msSince(t0) : -1;
}

int enterMode(Display& d, int argc, char** argv) {
    if (argc < 5)
        return 2;
    const std::string launcher = std::filesystem::absolute(argv[2]).string();
    const std::string floor = std::filesystem::absolute(argv[3]).string();
    const std::size_t n = std::strtoul(argv[4], nullptr, 10);
    const int rounds = argc > 5 ? std::atoi(argv[5]) : 7;
    const xcb_keycode_t end = d.keycodeFor(XK_End), ret = d.keycodeFor(XK_Return);
    bench::Folder parent("enter-" + std::to_string(n));
    const std::string files = parent.path() + "/files";
    std::filesystem::create_directory(files);
    bench::makeFiles(files, n);
    floorOnce(floor, files);  // warms the caches for both
    enterOnce(d, launcher, parent.path(), end, ret);
    std::vector<double> l, f;
    for (int i = 0; i < rounds; ++i) {
        l.push_back(enterOnce(d, launcher, parent.path(), end, ret));
        f.push_back(floorOnce(floor, files));
    }
    const double lm = bench::median(l), fm = bench::median(f);
    std::printf(
        "a Return into a folder of %zu files, key press to the settled repaint (median of %d "
        "alternating rounds):\n"
        "  launcher %.1f ms, floor (one thread: getdents64 and an ICU sort, exec to exit) "
        "%.1f ms: ratio %.2f (goal: 0.50 at most on 4 or more cores, 1.00 at most on 2)\n",
        n, rounds, lm, fm, ratio(lm, fm));
    return 0;
}

// A process's peak resident size (VmHWM) and CPU time used so far, from /proc; -1 when gone.
long peakKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// A Return into the only subfolder of `parent`, as enterOnce; once the window has settled and
// no thread of the program has used the processor for a while (the background work after the
// fill is done too), its peak resident size in KiB, read before it is ended.
long peakAfterEnter(Display& d, const std::string& launcher, const std::string& parent,
                    xcb_keycode_t end, xcb_keycode_t ret) {
    Running r;
    if (!highlightSubfolder(d, r, launcher, parent, end))
        return -1;
    d.key(ret);
    if (settled(d, r.window, bench::Clock::now(), 1000, 120000) < 0)
        return -1;
    for (long before = -2, now = cpuTicks(r.pid); now != before; now = cpuTicks(r.pid)) {
        before = now;
        usleep(300000);
    }
    return peakKiB(r.pid);
}

// The peak resident size in KiB of a program run to its end in `folder` (from wait4).
long peakOfRun(const std::vector<const char*>& command, const std::string& folder) {
    const pid_t pid = spawnIn(command, folder);
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

int memoryMode(Display& d, int argc, char** argv) {
    if (argc < 5)
        return 2;
    const std::string launcher = std::filesystem::absolute(argv[2]).string();
    const std::string floor = std::filesystem::absolute(argv[3]).string();
    const std::size_t n = std::strtoul(argv[4], nullptr, 10);
    const int rounds = argc > 5 ? std::atoi(argv[5]) : 5;
    constexpr double kLimit = 64;  // bytes per entry beyond the names
    const xcb_keycode_t end = d.keycodeFor(XK_End), ret = d.keycodeFor(XK_Return);
    bench::Folder none("memory-0"), many("memory-" + std::to_string(n));
    std::filesystem::create_directory(none.path() + "/files");
    std::filesystem::create_directory(many.path() + "/files");
    bench::makeFiles(many.path() + "/files", n);
    double names = 0;  // the names' own bytes, without terminators
    for (std::size_t i = 0; i < n; ++i) names += static_cast<double>(bench::nameFor(i).size());
    const std::string emptyFiles = none.path() + "/files", manyFiles = many.path() + "/files";
    struct Figure {
        const char* what;
        std::function<long(const std::string& parent, const std::string& files)> peak;
        std::vector<double> empty, full;
    };
    const std::string lsPath = "ls";
    std::vector<Figure> figures = {
        {"launcher (a Return into the folder)",
         [&](const std::string& parent, const std::string&) {
             return peakAfterEnter(d, launcher, parent, end, ret);
         },
         {},
         {}},
        {"floor (getdents64 and an ICU sort, one thread)",
         [&](const std::string&, const std::string& files) {
             return peakOfRun({floor.c_str(), files.c_str()}, files);
         },
         {},
         {}},
        {"ls -1 (GNU coreutils, sorting by the locale's collation)",
         [&](const std::string&, const std::string& files) {
             return peakOfRun({lsPath.c_str(), "-1"}, files);
         },
         {},
         {}},
    };
    for (Figure& f : figures) f.peak(many.path(), manyFiles);  // warms the caches
    for (int i = 0; i < rounds; ++i)
        for (Figure& f : figures) {
            f.empty.push_back(static_cast<double>(f.peak(none.path(), emptyFiles)));
            f.full.push_back(static_cast<double>(f.peak(many.path(), manyFiles)));
        }
    std::printf(
        "peak memory beyond the names in a folder of %zu files (%.1f bytes of names each): peak "
        "resident size (VmHWM) there less that in an empty folder, less the names, per entry "
        "(median of %d alternating rounds):\n",
        n, names / static_cast<double>(n), rounds);
    for (const Figure& f : figures) {
        const double full = bench::median(f.full) * 1024, empty = bench::median(f.empty) * 1024;
        const double perEntry = (full - empty - names) / static_cast<double>(n);
        if (&f == &figures.front())
            std::printf(
                "  %s: %.1f B per entry, ratio %.2f to the limit of %.0f B (goal: 1.00 "
                "at most)\n",
                f.what, perEntry, perEntry / kLimit, kLimit);
        else
            std::printf("  %s: %.1f B per entry\n", f.what, perEntry);
    }
    return 0;
}

int keysMode(Display& d, int argc, char** argv) {
    if (argc < 4)
        return 2;
    const std::string launcher = std::filesystem::absolute(argv[2]).string();
    const std::size_t n = std::strtoul(argv[3], nullptr, 10);
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 7;
    // "r" begins many Latin names; "п" (Cyrillic, whose UTF-8 first byte is shared) many others.
    struct Key {
        const char* what;
        xcb_keycode_t code;
        std::vector<double> ms;
    };
    std::vector<Key> keys = {{"Latin first letter \"r\"", d.keycodeFor(XK_r), {}},
                             {"Cyrillic first letter \"п\"", d.keycodeFor(XK_Cyrillic_pe), {}}};
    const xcb_keycode_t down = d.keycodeFor(XK_Down);
    std::vector<double> arrow;
    bench::Folder folder("keys-" + std::to_string(n));
    bench::makeFiles(folder.path(), n);
    Running r;
    startUntilDrawn(d, r, {launcher.c_str()}, folder.path(), false, 120000);
    if (r.drawn < 0) {
        std::printf("the launcher did not draw its window\n");
        return 1;
    }
    settled(d, r.window, bench::Clock::now(), 1000, 120000);
    d.click(r.window, scaledX(r, 274), scaledY(r, 14));  // focus the file list on its first row
    settled(d, r.window, bench::Clock::now(), 600, 2000);
    // Each prefix key moves the selection from where the arrow left it; the arrow's settling
    // wait puts the next letter well past the prefix's reset time.
    for (int i = 0; i < rounds + 1; ++i) {
        for (Key& k : keys) {
            drain(d);
            auto t0 = bench::Clock::now();
            d.key(k.code);
            const double ms = settled(d, r.window, t0, 300, 5000);
            drain(d);
            t0 = bench::Clock::now();
            d.key(down);
            const double a = settled(d, r.window, t0, 300, 5000);
            if (i > 0) {  // the first round warms up
                k.ms.push_back(ms);
                arrow.push_back(a);
            }
        }
    }
    const double am = bench::median(arrow);
    std::printf(
        "keys in the file list of %zu files, key press to the settled repaint (median "
        "of %d alternating rounds):\n  arrow key (Down) %.1f ms\n",
        n, rounds, am);
    for (const Key& k : keys)
        std::printf(
            "  prefix key, %s: %.1f ms, ratio %.2f to the arrow key (goal: 2.00 at "
            "most)\n",
            k.what, bench::median(k.ms), ratio(bench::median(k.ms), am));
    return 0;
}

}  // namespace

int main(int argc, char** argv) try {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s startup <launcher> <minimal window> [rounds]\n"
                     "       %s enter <launcher> <floor> <files> [rounds]\n"
                     "       %s keys <launcher> <files> [rounds]\n"
                     "       %s memory <launcher> <floor> <files> [rounds]\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    Display d;
    if (!d.open()) {
        std::fprintf(stderr, "no display with the Damage and XTest extensions\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int rc = mode == "startup"  ? startupMode(d, argc, argv)
                   : mode == "enter"  ? enterMode(d, argc, argv)
                   : mode == "keys"   ? keysMode(d, argc, argv)
                   : mode == "memory" ? memoryMode(d, argc, argv)
                                      : 2;
    xcb_disconnect(d.c);
    if (rc == 2)
        std::fprintf(stderr, "%s: unknown mode or missing arguments\n", argv[0]);
    return rc;
} catch (const std::exception& e) {  // reported once the locals (folders, mounts) are cleaned up
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
}
