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
#include <map>
#include <memory>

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

Start startUntilDrawn(const Display& d, const std::string& program, const std::string& folder) {
    Start result;
    const auto t0 = bench::Clock::now();
    const char* argv[] = {program.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // Qt's start-up notes
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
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
                if (result.mapped < 0 && windows.count(ev->window) && d.ownedBy(ev->window, pid))
                    result.mapped = bench::msSince(t0);
            } else if (type == d.damageEvent) {
                const auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                const auto w = windows.find(ev->drawable);
                if (w != windows.end()) {
                    w->second.add(ev->geometry, ev->area);
                    if (result.drawn < 0 && w->second.full() && d.ownedBy(ev->drawable, pid))
                        result.drawn = bench::msSince(t0);
                }
            }
            std::free(e);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

struct Series {
    std::vector<double> mapped, drawn;
    void add(const Start& s) {
        mapped.push_back(s.mapped);
        drawn.push_back(s.drawn);
    }
};

}  // namespace

int main(int argc, char** argv) {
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
    xcb_disconnect(d.c);
    return 0;
}
