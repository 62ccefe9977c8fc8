#!/usr/bin/env python3
"""Runs the built program in a real X session and uses it as a person would.

The session is private: its own Xvfb on a free display, openbox as the window
manager and trayer as the notification area. The program is driven with xdotool
and watched with xwininfo, xprop, xclip and screenshots taken with ImageMagick's
import. Every wait is a polling loop with a deadline, and every process started
here is ended here, whatever happens.

Usage: session_test.py PROGRAM SOURCE_DIR OUTPUT_DIR
  PROGRAM     the built program; its data/ folder and moxia-lib sit beside it
  SOURCE_DIR  the source tree, for the plain effect sources in library/
  OUTPUT_DIR  where screenshots go (a failure screenshot among them)
"""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
from urllib.parse import unquote

SKIP = 77  # ctest reports the test as skipped when the session tools are missing
TOOLS = ["Xvfb", "openbox", "trayer", "xdotool", "xclip", "xwininfo", "xprop",
         "import", "xdg-open", "xdg-mime"]

SCREEN_W, SCREEN_H = 1280, 1024
WINDOW_W, WINDOW_H = 480, 360

# Places on the window, in pixels from its upper left corner.
COMBO_ARROW = (88 + 135, 48 + 10)
LIST_FIRST_ITEM = (60, 88)
LIST_AREA = (16, 80, 121, 172)        # x, y, width, height
RIGHT_PANEL = (145, 78, 324, 193)
PREVIEW_BUTTON = (384, 40, 32, 32)
COPY_BUTTON = (424, 40, 32, 32)
BARE_POINT = (300, 35)                # between the title band and the controls
TITLE_POINT = (200, 10)
MINIMISE_SPOT = (428, 12)
CLOSE_SPOT = (468, 12)
CLOCK = (400, 333, 65, 17)

CATEGORY_ROW = 1                      # second chooser entry
CATEGORY_FOLDER = "b001"

HEADER_LINES = 38


class Failure(Exception):
    pass


def say(text):
    print(text, flush=True)


def check(condition, what):
    if not condition:
        raise Failure(what)
    say(f"  ok: {what}")


def centre(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


def wait_for(what, probe, timeout=15.0, interval=0.1):
    """Polls probe until it returns something truthy; that value is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Session:
    def __init__(self, output_dir):
        self.output_dir = output_dir
        self.temp = tempfile.mkdtemp(prefix="moxia-session-")
        self.processes = []  # (name, Popen), ended in reverse order
        self.display = None
        self.env = None
        self.xlib = None

    # ---- processes -----------------------------------------------------------

    def start(self, name, argv, **kwargs):
        log = open(os.path.join(self.temp, f"{name}.log"), "wb")
        # A session of its own, so a signal meant for this script's terminal does
        # not reach the children before the clean-up does.
        process = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT,
                                   env=kwargs.pop("env", self.env), start_new_session=True,
                                   **kwargs)
        log.close()
        self.processes.append((name, process))
        return process

    def stop(self, process, grace=3.0):
        if process.poll() is not None:
            return
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def close(self):
        for name, process in reversed(self.processes):
            self.stop(process)
        self.processes.clear()
        shutil.rmtree(self.temp, ignore_errors=True)

    def log_of(self, name):
        try:
            with open(os.path.join(self.temp, f"{name}.log"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    # ---- the X session -------------------------------------------------------

    def start_x(self):
        read_end, write_end = os.pipe()
        xvfb = self.start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                   f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp",
                                   "-noreset"],
                          env=dict(os.environ), pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or xvfb.poll() is not None:
                raise Failure("Xvfb did not report its display number:\n" + self.log_of("xvfb"))
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 32)
                if not chunk:
                    raise Failure("Xvfb closed its display pipe:\n" + self.log_of("xvfb"))
                number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        say(f"X server: Xvfb on display {self.display}")
        self.env = self.session_env()

        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XInternAtom.restype = ctypes.c_ulong
        self.xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.xlib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        # The window manager and the panel read their own configuration and theme
        # from the system's folders; only the program and its opener are kept apart.
        desktop_env = {k: v for k, v in self.env.items()
                       if k not in ("XDG_CONFIG_DIRS", "XDG_DATA_DIRS")}
        self.start("openbox", ["openbox", "--sm-disable"], env=desktop_env)
        wait_for("openbox to manage the screen", lambda: self.selection_owner("WM_S0"))
        say("window manager: openbox runs")

        self.start("trayer", ["trayer", "--edge", "top", "--align", "right",
                              *self.tray_width(), "--height", "32",
                              "--SetDockType", "true", "--SetPartialStrut", "false",
                              "--transparent", "false"], env=desktop_env)
        wait_for("trayer to own the notification area",
                 lambda: self.selection_owner("_NET_SYSTEM_TRAY_S0"))
        self.tray_panel = wait_for("trayer's panel window", self.find_tray_panel)
        say(f"notification area: trayer runs, panel window {self.tray_panel}")

    def tray_width(self):
        """trayer's width options: as wide as the icons it holds."""
        return ["--widthtype", "request"]

    def session_env(self):
        # Nothing of the machine or the desktop this script was started from leaks
        # in: the session gets its own home, locale, runtime and XDG folders, no
        # desktop name (xdg-open would use that desktop's opener), no session bus
        # (Qt would look there for a notification area first), no system-wide
        # application list and no mailcap (either could open our pages elsewhere).
        home = os.path.join(self.temp, "home")
        runtime = os.path.join(self.temp, "runtime")
        empty = os.path.join(self.temp, "empty")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        os.makedirs(empty)
        mailcap = os.path.join(self.temp, "mailcap")
        open(mailcap, "w").close()
        env = {
            "PATH": os.environ.get("PATH", "/usr/local/bin:/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CONFIG_DIRS": empty,
            "XDG_DATA_DIRS": empty,
            "MAILCAPS": mailcap,
            # A bus that does not exist: no search, no automatic start of one.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.temp, "no-bus"),
        }
        # Sanitizer builds read their options from the environment.
        for name, value in os.environ.items():
            if name.endswith("SAN_OPTIONS"):
                env[name] = value
        return env

    def selection_owner(self, selection):
        dpy = self.xlib.XOpenDisplay(self.display.encode())
        if not dpy:
            return 0
        try:
            atom = self.xlib.XInternAtom(dpy, selection.encode(), 0)
            return self.xlib.XGetSelectionOwner(dpy, atom)
        finally:
            self.xlib.XCloseDisplay(dpy)

    # ---- commands inside the session ------------------------------------------

    def run(self, *argv, check_status=True, timeout=20):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        if check_status and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): "
                          + result.stderr.decode("utf-8", "replace"))
        return result.stdout.decode("utf-8", "replace")

    def xdotool(self, *args):
        self.run("xdotool", *[str(a) for a in args])

    def windows_of(self, pid):
        out = self.run("xdotool", "search", "--onlyvisible", "--pid", str(pid),
                       check_status=False)
        return [int(w) for w in out.split()]

    def find_tray_panel(self):
        out = self.run("xdotool", "search", "--classname", "^panel$", check_status=False)
        for window in out.split():
            if '"trayer"' in self.prop(window, "WM_CLASS"):
                return int(window)
        return None

    def info(self, window):
        """Place, size and map state of a window, or None once it is gone."""
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                                capture_output=True)
        if result.returncode != 0:
            return None
        text = result.stdout.decode("utf-8", "replace")

        def number(label):
            return int(re.search(label + r":\s+(-?\d+)", text).group(1))

        return {
            "x": number("Absolute upper-left X"),
            "y": number("Absolute upper-left Y"),
            "w": number("Width"),
            "h": number("Height"),
            "mapped": "IsViewable" in text,
        }

    def prop(self, window, name):
        return self.run("xprop", "-id", str(window), name, check_status=False).strip()

    def tray_icons(self, wm_class):
        """Windows of the given class embedded anywhere in trayer's panel."""
        out = self.run("xwininfo", "-tree", "-id", str(self.tray_panel), check_status=False)
        return [int(m.group(1), 16) for m in
                re.finditer(r"^\s*(0x[0-9a-f]+) .*\(\"[^\"]*\" \"" + re.escape(wm_class) + "\"\\)",
                            out, re.MULTILINE)]

    def grab(self, x, y, w, h):
        """The screen's pixels in a rectangle, as raw RGB bytes."""
        result = subprocess.run(["import", "-silent", "-window", "root", "-crop",
                                 f"{w}x{h}+{x}+{y}", "+repage", "rgb:-"],
                                env=self.env, capture_output=True, timeout=20)
        if result.returncode != 0:
            raise Failure("import failed: " + result.stderr.decode("utf-8", "replace"))
        return result.stdout

    def screenshot(self, name, rect=None):
        path = os.path.join(self.output_dir, name)
        argv = ["import", "-silent", "-window", "root"]
        if rect:
            x, y, w, h = rect
            argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        subprocess.run(argv + [path], env=self.env, capture_output=True, timeout=20)
        return path


class Program:
    """The program under test, running in the session."""

    # WM_CLASS of the window that shows the program's icon in the notification area.
    icon_class = "moxia"

    def __init__(self, session, path, name="moxia"):
        self.session = session
        self.process = session.start(name, self.command(path), cwd=session.temp)
        self.window = None
        self.icon = None

    def command(self, path):
        return [path]

    @property
    def pid(self):
        return self.process.pid

    def geometry(self):
        return self.session.info(self.window)

    def rect(self, local):
        """A window-relative rectangle on the screen."""
        g = self.geometry()
        x, y, w, h = local
        return (g["x"] + x, g["y"] + y, w, h)

    def grab(self, local):
        return self.session.grab(*self.rect(local))

    def move_to(self, point):
        self.session.xdotool("mousemove", "--window", self.window, *point)

    def click(self, point, button=1):
        self.move_to(point)
        self.session.xdotool("click", button)

    def mapped(self):
        g = self.geometry()
        return g is not None and g["mapped"]

    def other_windows(self):
        return [w for w in self.session.windows_of(self.pid) if w not in (self.window, self.icon)]

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {timeout:.0f} s later")


def changes_within(program, rect, seconds):
    """True when the pixels of rect change within the given time."""
    first = program.grab(rect)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.2)
        if program.grab(rect) != first:
            return True
    return False


def stays_still(program, rect, seconds, timeout):
    """True once the pixels of rect have not changed for the given time."""
    last = program.grab(rect)
    since = time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = program.grab(rect)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return True
    return False


# ---- the browser stand-in ------------------------------------------------------------

RECORDER = """#!/usr/bin/env python3
# Stands in for the web browser: keeps a copy of the page it is handed.
import os, shutil, sys, urllib.parse
records = {records!r}
target = sys.argv[1] if len(sys.argv) > 1 else ""
path = urllib.parse.unquote(target[len("file://"):]) if target.startswith("file://") else target
stamp = "%d-%d" % (os.getpid(), len(os.listdir(records)))
if os.path.isfile(path):
    shutil.copyfile(path, os.path.join(records, stamp + ".page"))
with open(os.path.join(records, stamp + ".tmp"), "w") as f:
    f.write(target)
os.rename(os.path.join(records, stamp + ".tmp"), os.path.join(records, stamp + ".target"))
"""

DESKTOP_ENTRY = """[Desktop Entry]
Type=Application
Name=Page recorder
Exec={recorder} %u
MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
"""


class Recorder:
    def __init__(self, session):
        self.session = session
        folder = os.path.join(session.temp, "browser")
        self.records = os.path.join(folder, "records")
        os.makedirs(self.records)
        self.path = os.path.join(folder, "recorder")
        with open(self.path, "w") as f:
            f.write(RECORDER.format(records=self.records))
        os.chmod(self.path, os.stat(self.path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        self.seen = set()

    def install(self):
        """Makes xdg-open, and so the program, hand pages to the recorder.

        Both of xdg-open's roads lead here, whatever the machine has installed:
        the private handler list when it can tell the page's type, $BROWSER when
        it cannot (no file(1) on the machine, say)."""
        env = self.session.env
        env["BROWSER"] = self.path
        applications = os.path.join(env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        entry = "moxia-page-recorder.desktop"
        with open(os.path.join(applications, entry), "w") as f:
            f.write(DESKTOP_ENTRY.format(recorder=self.path))
        with open(os.path.join(env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n")
            for mime in ["text/html", "x-scheme-handler/http", "x-scheme-handler/https"]:
                f.write(f"{mime}={entry}\n")
        now = self.session.run("xdg-mime", "query", "default", "text/html").strip()
        check(now == entry, f"xdg-mime names the recorder for text/html ({now})")

        # A whole document, as the program writes: a bare fragment is plain text
        # to file(1), and plain text goes elsewhere.
        probe = os.path.join(self.session.temp, "probe.html")
        content = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                   "<title>probe</title>\n</head>\n<body>\n<p>probe</p>\n</body>\n</html>\n")
        with open(probe, "w") as f:
            f.write(content)
        opener = self.session.start("xdg-open-probe", ["xdg-open", probe])
        target, page = self.wait_next("xdg-open to hand the probe page to the recorder")
        self.session.stop(opener)
        check(os.path.realpath(self.local_path(target)) == os.path.realpath(probe)
              and page == content.encode(), "xdg-open hands a local page to the recorder")

    @staticmethod
    def local_path(target):
        if target.startswith("file://"):
            return unquote(target[len("file://"):])
        return target

    def wait_next(self, what, timeout=20):
        def fresh():
            names = sorted(n for n in os.listdir(self.records) if n.endswith(".target"))
            return [n for n in names if n not in self.seen]

        name = wait_for(what, fresh, timeout)[0]
        self.seen.add(name)
        stem = os.path.join(self.records, name[:-len(".target")])
        with open(stem + ".target") as f:
            target = f.read()
        page = None
        if os.path.exists(stem + ".page"):
            with open(stem + ".page", "rb") as f:
                page = f.read()
        return target, page


# ---- the steps -----------------------------------------------------------------------------

def check_active(session, program):
    """The window the user just started is the active one, so the keys go to it."""
    def answer():
        return session.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check_status=False).strip()

    def active():
        return answer().split()[-1:] == [f"{program.window:#x}"]

    try:
        wait_for("the window to be made the active one", active, timeout=10)
    except Failure:
        raise Failure(f"the window is not the active one ({answer()})") from None
    say("  ok: it is the active window")


def step_start(session, program):
    say("step 1: the window appears frameless and centred, its icon in trayer")

    def main_window():
        candidates = [w for w in session.windows_of(program.pid)
                      if w not in session.tray_icons(program.icon_class)]
        return candidates[0] if len(candidates) == 1 else None

    program.window = wait_for("the main window to be mapped", main_window, timeout=30)
    g = program.geometry()
    check((g["w"], g["h"]) == (WINDOW_W, WINDOW_H),
          f"the window is {WINDOW_W}x{WINDOW_H} ({g['w']}x{g['h']})")
    expected = ((SCREEN_W - WINDOW_W) // 2, (SCREEN_H - WINDOW_H) // 2)
    check((g["x"], g["y"]) == expected,
          f"the window is centred at {expected} ({g['x']}, {g['y']})")
    extents = session.prop(program.window, "_NET_FRAME_EXTENTS")
    check(extents.endswith("= 0, 0, 0, 0"), f"openbox draws no frame around it ({extents})")
    check_active(session, program)
    motif = session.prop(program.window, "_MOTIF_WM_HINTS")
    fields = [int(v, 0) for v in motif.split("=")[1].split(",")] if "=" in motif else []
    check(len(fields) >= 3 and fields[0] & 2 and fields[2] == 0,
          f"it asks for no decorations ({motif})")

    icons = wait_for("the tray icon to be embedded in trayer",
                     lambda: session.tray_icons(program.icon_class), timeout=20)
    program.icon = icons[0]
    check(len(icons) == 1, f"trayer holds one icon window of the program ({icons[0]:#x})")
    check(program.icon in session.windows_of(program.pid),
          "the icon window belongs to the program's process")
    # The clock shows after the first tick; a picture with it reads better.
    check(changes_within(program, CLOCK, 5.0), "the clock shows the time")
    session.screenshot("session-start.png", program.rect((0, 0, WINDOW_W, WINDOW_H)))


def step_copy(session, program, program_dir, source_dir, clipboard):
    say("step 2: choose a category, open an effect, copy its code")
    before = program.grab(LIST_AREA)
    program.click(COMBO_ARROW)
    popup = wait_for("the category list to drop down", program.other_windows)
    say(f"  the drop-down list is window {popup[0]:#x}")
    session.xdotool("key", *(["Down"] * CATEGORY_ROW), "Return")
    wait_for("the popup to close", lambda: not program.other_windows())
    wait_for("the effect list to fill", lambda: program.grab(LIST_AREA) != before)
    say("  ok: the effect list filled")

    # Focus moving through the controls is not a choice: the sites panel stays
    # until an effect is really picked.
    panel = program.grab(RIGHT_PANEL)
    session.xdotool("key", "--delay", "150", *(["Tab"] * 4))
    check(stays_still(program, RIGHT_PANEL, 1.0, 5.0) and program.grab(RIGHT_PANEL) == panel,
          "tabbing through the controls leaves the sites panel showing")

    program.click(LIST_FIRST_ITEM)
    wait_for("the code box to replace the sites panel",
             lambda: program.grab(RIGHT_PANEL) != panel)
    say("  ok: the code box shows")
    program.move_to(BARE_POINT)
    session.screenshot("session-effect.png", program.rect((0, 0, WINDOW_W, WINDOW_H)))

    clipboard.set("nothing copied yet")
    program.click(centre(COPY_BUTTON))

    def copied():
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                             capture_output=True, timeout=10)
        return out.stdout if out.returncode == 0 and out.stdout != b"nothing copied yet" else None

    text = wait_for("the copied code on the clipboard", copied)
    folder = os.path.join(source_dir, "library", CATEGORY_FOLDER)
    matches = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".html"):
            with open(os.path.join(folder, name), "rb") as f:
                if f.read() == text:
                    matches.append(name[:-len(".html")])
    check(len(matches) == 1,
          f"the clipboard holds exactly the source of one {CATEGORY_FOLDER} effect "
          f"({', '.join(matches) or 'none'}; {len(text)} bytes)")
    effect = os.path.join(program_dir, "data", CATEGORY_FOLDER, matches[0])
    decoded = session.run(os.path.join(program_dir, "moxia-lib"), "decode", effect)
    check(decoded.encode("utf-8") == text,
          "it equals what moxia-lib decodes from the program's data file")
    return matches[0], text.decode("utf-8")


def step_hover(session, program):
    say("step 2b: a button lights up under the pointer and goes dark on bare window")
    program.move_to(BARE_POINT)
    normal = wait_for("the preview button's normal picture",
                      lambda: program.grab(PREVIEW_BUTTON))
    program.move_to(centre(PREVIEW_BUTTON))
    wait_for("the preview button to light up", lambda: program.grab(PREVIEW_BUTTON) != normal)
    say("  ok: the preview button shows its hover picture")
    session.screenshot("session-hover.png", program.rect((0, 0, WINDOW_W, WINDOW_H)))
    program.move_to(BARE_POINT)
    wait_for("the preview button to go dark again", lambda: program.grab(PREVIEW_BUTTON) == normal)
    say("  ok: it is normal again once the pointer is over bare window")


def step_preview(session, program, recorder, program_dir, effect, code):
    say("step 3: preview hands the page to the browser")
    program.click(centre(PREVIEW_BUTTON))
    target, page = recorder.wait_next("the browser stand-in to get the preview page")
    expected_path = os.path.join(program_dir, "sample.htm")
    check(os.path.realpath(recorder.local_path(target)) == os.path.realpath(expected_path),
          f"the page handed over is sample.htm in the program folder ({target})")
    check(page is not None, "the page could be read when the browser got it")
    lines = page.split(b"\r\n")
    check(len(lines) > HEADER_LINES, "the page has more than the header's lines")
    header = lines[:HEADER_LINES]
    check(not any(b"\n" in line or b"\r" in line for line in header),
          f"the first {HEADER_LINES} lines end with CR LF and hold no other line breaks")
    check(header[0] == b"<head>" and header[-1] == b"<br><br>",
          "the header runs from <head> to <br><br>")

    reference = os.path.join(session.temp, "reference.htm")
    session.run(os.path.join(program_dir, "moxia-lib"), "preview",
                os.path.join(program_dir, "data", CATEGORY_FOLDER, effect), reference)
    with open(reference, "rb") as f:
        reference_page = f.read()
    check(reference_page.split(b"\r\n")[:HEADER_LINES] == header,
          "the header is byte for byte the one moxia-lib writes")
    rest = page[len(b"\r\n".join(header)) + 2:].decode("gbk")
    check(rest.startswith(code) or rest.replace("\r\n", "\n").startswith(code.replace("\r\n", "\n")),
          "the effect's code follows the header on a line of its own, in code page 936")
    check(page == reference_page, "the whole page equals moxia-lib's preview of that effect")


def step_drag(session, program):
    say("step 4: dragging the title moves the window")
    start = program.geometry()
    program.move_to(TITLE_POINT)
    session.xdotool("mousedown", 1)
    steps, dx, dy = 10, -8, 10
    for _ in range(steps):
        time.sleep(0.03)
        session.xdotool("mousemove_relative", "--", dx, dy)
    time.sleep(0.1)
    session.xdotool("mouseup", 1)
    want = (start["x"] + steps * dx, start["y"] + steps * dy)

    def arrived():
        g = program.geometry()
        return g if abs(g["x"] - want[0]) <= 2 and abs(g["y"] - want[1]) <= 2 else None

    try:
        g = wait_for("the window to follow the pointer", arrived, timeout=10)
    except Failure:
        g = program.geometry()
        pointer = session.run("xdotool", "getmouselocation", check_status=False).strip()
        raise Failure(f"the window went from ({start['x']}, {start['y']}) to ({g['x']}, {g['y']}), "
                      f"not to {want}; the pointer is at {pointer}")
    check(True, f"the window moved from ({start['x']}, {start['y']}) to ({g['x']}, {g['y']})")
    check((g["w"], g["h"]) == (start["w"], start["h"]), "its size is unchanged")


def click_icon(session, program, button=1, repeat=1):
    g = session.info(program.icon)
    session.xdotool("mousemove", g["x"] + g["w"] // 2, g["y"] + g["h"] // 2)
    session.xdotool("click", "--repeat", repeat, "--delay", 80, button)


def step_hide_and_restore(session, program):
    say("step 5: the minimise spot hides the window, the tray icon brings it back")
    place = program.geometry()
    program.click(MINIMISE_SPOT)
    wait_for("the window to be unmapped", lambda: not program.mapped())
    say("  ok: the window is unmapped")
    check(session.tray_icons(program.icon_class) == [program.icon], "the icon stays in trayer")

    click_icon(session, program, button=1, repeat=1)
    # A lone click must not count as the double-click; give it longer than the
    # double-click interval to do the wrong thing.
    time.sleep(1.0)
    check(not program.mapped(), "a single left click on the icon leaves it hidden")

    click_icon(session, program, button=1, repeat=2)
    wait_for("a double-click on the icon to show the window", program.mapped)
    g = program.geometry()
    check((g["x"], g["y"], g["w"], g["h"]) == (place["x"], place["y"], place["w"], place["h"]),
          f"a double-click shows it again where it was ({g['x']}, {g['y']})")

    program.click(MINIMISE_SPOT)
    wait_for("the window to be unmapped again", lambda: not program.mapped())
    click_icon(session, program, button=3)
    wait_for("a right click on the icon to show the window", program.mapped)
    g = program.geometry()
    check((g["x"], g["y"]) == (place["x"], place["y"]), "a right click shows it at the same place")
    check(not program.other_windows(), "no menu or other window came with it")


def step_clock(session, program):
    say("step 6: a right click on the clock stops it, a second one starts it")
    away = (SCREEN_W - 5, SCREEN_H - 5)
    session.xdotool("mousemove", *away)
    check(changes_within(program, CLOCK, 3.0), "the clock is running")
    program.click(centre(CLOCK), button=3)
    session.xdotool("mousemove", *away)
    check(stays_still(program, CLOCK, 2.5, timeout=10), "after a right click it stands still")
    program.click(centre(CLOCK), button=3)
    session.xdotool("mousemove", *away)
    check(changes_within(program, CLOCK, 3.0), "after a second right click it runs again")


def step_close(session, program):
    say("step 7: the close spot ends the program and removes its icon")
    program.click(CLOSE_SPOT)
    status = program.wait_exit(15)
    check(status == 0, f"the program ended with status 0 ({status})")
    wait_for("the icon to leave trayer", lambda: not session.tray_icons(program.icon_class))
    say("  ok: trayer holds no icon of the program")


def step_missing_library(session, program_path):
    say("step 8: without its data folder the program says so and ends")
    folder = os.path.join(session.temp, "no-library")
    os.makedirs(folder)
    copy = os.path.join(folder, "moxia")
    shutil.copy2(program_path, copy)
    program = Program(session, copy, name="moxia-no-library")
    check_missing_library_dialog(session, program, dialog_type=True)


def check_missing_library_dialog(session, program, dialog_type, patience=1):
    """The program started without its data folder shows one small message box and no tray
    icon, and Return ends it with a non-zero status. `patience` stretches the waits (Wine
    starts more slowly); `dialog_type` checks the window type the window manager sees."""
    dialog = wait_for("the message box", lambda: session.windows_of(program.pid),
                      timeout=30 * patience)[0]
    g = session.info(dialog)
    if dialog_type:
        kind = session.prop(dialog, "_NET_WM_WINDOW_TYPE")
        check("_NET_WM_WINDOW_TYPE_DIALOG" in kind, f"a dialog window maps ({kind})")
    check(g["w"] < WINDOW_W and g["h"] < WINDOW_H,
          f"it is a small dialog, not the main window ({g['w']}x{g['h']})")
    check(len(session.windows_of(program.pid)) == 1, "no other window of the program is mapped")
    check(not session.tray_icons(program.icon_class), "no tray icon was added")
    session.screenshot("session-no-library.png", (g["x"], g["y"], g["w"], g["h"]))

    def dismissed():
        if program.process.poll() is not None:
            return True
        windows = session.windows_of(program.pid)
        if windows:
            session.run("xdotool", "windowactivate", "--sync", str(windows[0]),
                        check_status=False, timeout=5)
            session.run("xdotool", "key", "Return", check_status=False)
        time.sleep(0.3 * patience)
        return program.process.poll() is not None

    wait_for("Return to dismiss the message box and end the program", dismissed,
             timeout=15 * patience)
    status = program.process.returncode
    check(status != 0, f"the program ended with a non-zero status ({status})")


class Clipboard:
    """Owns the clipboard with a marker text until the program takes it over."""

    def __init__(self, session):
        self.session = session
        self.owner = None

    def set(self, text):
        if self.owner:
            self.session.stop(self.owner)
        self.owner = self.session.start("xclip", ["xclip", "-quiet", "-selection", "clipboard"],
                                        stdin=subprocess.PIPE)
        self.owner.stdin.write(text.encode())
        self.owner.stdin.close()
        wait_for("xclip to own the clipboard", lambda: self.session.selection_owner("CLIPBOARD"))


def prepare_output(output_dir):
    """The folder for screenshots, without the screenshots of an earlier run."""
    os.makedirs(output_dir, exist_ok=True)
    for name in os.listdir(output_dir):
        if name.startswith("session-") and name.endswith(".png"):
            os.remove(os.path.join(output_dir, name))


def run_session(session, steps, passed):
    """Runs steps() in the session and ends the session, whatever happens.

    Returns 0 when every step passed; on a failure says why, takes a screenshot of the
    whole screen, shows what the program printed and returns 1. The usual stop
    signals become an exit, so the session is still ended.
    """
    def leave(number, _frame):
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, leave)
    try:
        steps()
        say(passed + "; step screenshots in " + session.output_dir)
        return 0
    except (Failure, subprocess.TimeoutExpired) as error:
        say(f"FAILED: {error}")
        if session.display:
            shot = session.screenshot("session-failure.png")
            say(f"screenshot of the whole screen: {shot}")
        output = session.log_of("moxia")
        if output:
            say("program output:\n" + output)
        return 1
    finally:
        session.close()


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, source_dir, output_dir = (os.path.abspath(a) for a in sys.argv[1:])
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        say(f"skipped: missing {' '.join(missing)} (scripts/setup installs them)")
        return SKIP
    prepare_output(output_dir)
    program_dir = os.path.dirname(program_path)
    session = Session(output_dir)

    def steps():
        session.start_x()
        say("browser stand-in:")
        recorder = Recorder(session)
        recorder.install()
        program = Program(session, program_path)
        say(f"program: {program_path} (pid {program.pid})")
        step_start(session, program)
        effect, code = step_copy(session, program, program_dir, source_dir, Clipboard(session))
        say(f"  the effect opened is {effect}")
        step_hover(session, program)
        step_preview(session, program, recorder, program_dir, effect, code)
        step_drag(session, program)
        step_hide_and_restore(session, program)
        step_clock(session, program)
        step_close(session, program)
        step_missing_library(session, program_path)

    return run_session(session, steps, "all session checks passed")


if __name__ == "__main__":
    sys.exit(main())
