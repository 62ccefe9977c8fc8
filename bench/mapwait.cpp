// Starts a program and reports how long it took from just before the fork until
// the X server mapped the program's first top-level window (the MapNotify the
// root window sees), in milliseconds. Meant for a display without a window
// manager, where top-level windows stay children of the root.
//
// Usage: moxia-bench-mapwait [--keep] [--any] [--unmanaged] [--timeout SECONDS]
//                            -- program [args...]
// Prints "mapped_ms=<ms> cpu_ms=<ms> pid=<pid> window=<id>": cpu_ms is the CPU time
// the window's process had used by then, summed over its threads (from the
// scheduler's nanosecond counts, finer than the clock ticks of /proc/PID/stat).
// Without --keep the program is ended with SIGTERM once mapped; with --keep it is
// left running for the caller. The first window counts only if it announces the
// child's pid, unless --any is given: a program that hands its work to another
// process (a server it starts) then counts with the first window anyone maps, so
// use it only on a display of its own. Override-redirect windows (menus, tooltips)
// never count, unless --unmanaged is given: Wine maps the windows it does not hand
// to a window manager that way, its main windows among them when none runs.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: moxia-bench-mapwait [--keep] [--any] [--unmanaged] [--timeout SECONDS] -- "
                 "program [args...]\n");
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

// CPU time of every live thread of pid, in milliseconds; -1 if unreadable.
double cpuMs(unsigned pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%u/task", pid);
    DIR* dir = opendir(path);
    if (!dir)
        return -1;
    unsigned long long ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char file[320];
        std::snprintf(file, sizeof file, "/proc/%u/task/%s/schedstat", pid, entry->d_name);
        if (FILE* f = std::fopen(file, "r")) {
            unsigned long long onCpu = 0;
            if (std::fscanf(f, "%llu", &onCpu) == 1)
                ns += onCpu;
            std::fclose(f);
        }
    }
    closedir(dir);
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    bool keep = false;
    bool any = false;
    bool unmanaged = false;
    double timeoutSeconds = 30;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (std::strcmp(argv[i], "--any") == 0)
            any = true;
        else if (std::strcmp(argv[i], "--unmanaged") == 0)
            unmanaged = true;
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
    bool childEnded = false;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // A launcher that hands over to a server may end first; its server still counts.
        if (!childEnded && waitpid(child, &status, WNOHANG) == child) {
            childEnded = true;
            if (any)
                continue;
            std::fprintf(stderr, "mapwait: the program ended before showing a window\n");
            return 1;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool isMap = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            const bool candidate = isMap && (unmanaged || !map->override_redirect);
            const xcb_window_t window = candidate ? map->window : XCB_NONE;
            std::free(e);
            if (!candidate)
                continue;
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            // Another client's window mapping meanwhile is not ours to time.
            const unsigned owner = pidAtom != XCB_NONE ? windowPid(c, window, pidAtom) : 0;
            if (!any && owner != unsigned(child))
                continue;
            const unsigned measured = owner ? owner : unsigned(child);
            std::printf("mapped_ms=%.1f cpu_ms=%.1f pid=%d window=0x%x\n", ms, cpuMs(measured),
                        int(measured), unsigned(window));
            std::fflush(stdout);
            if (!keep) {
                if (measured != unsigned(child))
                    kill(pid_t(measured), SIGTERM);
                if (!childEnded) {
                    kill(child, SIGTERM);
                    waitpid(child, nullptr, 0);
                }
            }
            xcb_disconnect(c);
            return 0;
        }
        if (xcb_connection_has_error(c))
            break;
        poll(&pfd, 1, 5);
    }
    std::fprintf(stderr, "mapwait: no window within %.0f s\n", timeoutSeconds);
    if (!childEnded) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    return 1;
}
