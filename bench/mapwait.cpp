// Starts a program and reports how long it took from just before the fork until
// the X server mapped the program's first top-level window (the MapNotify the
// root window sees), in milliseconds. Meant for a display without a window
// manager, where top-level windows stay children of the root.
//
// Usage: moxia-bench-mapwait [--keep] [--timeout SECONDS] -- program [args...]
// Prints "mapped_ms=<ms> pid=<pid> window=<id>". Without --keep the program is
// ended with SIGTERM once mapped; with --keep it is left running for the caller.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: moxia-bench-mapwait [--keep] [--timeout SECONDS] -- program [args...]\n");
    return 2;
}

// The pid a Qt window announces in _NET_WM_PID, or 0.
unsigned windowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom)
{
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    unsigned pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    bool keep = false;
    double timeoutSeconds = 30;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else
            return usage();
    }
    if (i >= argc)
        return usage();

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwait: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Listen before the program exists, so no map can slip by unseen.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const char pidName[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof pidName - 1, pidName), nullptr);
    const xcb_atom_t pidAtom = atom ? atom->atom : XCB_NONE;
    std::free(atom);
    // A round trip makes sure the server has the event mask before the fork.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(argv[i], argv + i);
        std::perror("mapwait: exec");
        _exit(127);
    }

    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "mapwait: the program ended before showing a window\n");
            return 1;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool isMap = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            const bool candidate = isMap && !map->override_redirect;
            const xcb_window_t window = candidate ? map->window : XCB_NONE;
            std::free(e);
            if (!candidate)
                continue;
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            // Another client's window mapping meanwhile is not ours to time.
            if (pidAtom != XCB_NONE && windowPid(c, window, pidAtom) != unsigned(child))
                continue;
            std::printf("mapped_ms=%.1f pid=%d window=0x%x\n", ms, int(child), unsigned(window));
            std::fflush(stdout);
            if (!keep) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
            }
            xcb_disconnect(c);
            return 0;
        }
        if (xcb_connection_has_error(c))
            break;
        poll(&pfd, 1, 5);
    }
    std::fprintf(stderr, "mapwait: no window within %.0f s\n", timeoutSeconds);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 1;
}
