#!/usr/bin/env python3
"""Runs the Windows program under Wine in a real X session and uses it as a person would.

The session is the Linux session test's own (tests/session/session_test.py): a
private Xvfb, openbox and trayer, xdotool for hands and xwininfo, xprop, xclip and
import for eyes. Wine runs in a prefix made afresh inside the session's temporary
folder; everything Wine starts there is ended with it.

Wine's own habits, which the steps here allow for:
- a program's notification icons are drawn by Wine's explorer.exe, so the icon in
  trayer is a window of that process, not of the program;
- the browser is whatever the prefix opens .htm files with: the session registers
  winebrowser, which hands the page to xdg-open and so to the Linux test's recorder.

Usage: wine_session_test.py PROGRAM_FOLDER SOURCE_DIR OUTPUT_DIR
  PROGRAM_FOLDER  the deployed Windows program folder (moxia.exe, moxia-lib.exe,
                  data/, the DLLs); it is copied, so the test never writes into it
  SOURCE_DIR      the source tree, for the plain effect sources in library/
  OUTPUT_DIR      where screenshots go (a failure screenshot among them)
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
import session_test as linux  # noqa: E402
from session_test import (CATEGORY_FOLDER, CATEGORY_ROW, CLOSE_SPOT, COMBO_ARROW,  # noqa: E402
                          COPY_BUTTON, HEADER_LINES, LIST_AREA, LIST_FIRST_ITEM, PREVIEW_BUTTON,
                          RIGHT_PANEL, BARE_POINT, CLOCK, SCREEN_H, SCREEN_W, WINDOW_H, WINDOW_W,
                          Clipboard, Failure, Recorder, centre, changes_within, check, say,
                          wait_for)

SKIP = 77

# Wine's programs for a fresh prefix; without them there is nothing to test here.
WINE_TOOLS = ["wine", "wineboot", "wineserver"]

# trayer's width with Wine's one icon docked: 16 pixels, Wine's border of 2 on
# each side, and trayer's own border of 1 on each side.
TRAY_WIDTH = 22

# The ProgID the session's prefix opens .htm files with.
PAGE_CLASS = "MoxiaSession.Page"


def windows_path(path):
    """The path as a Windows program under Wine names it: drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineSession(linux.Session):
    def session_env(self):
        env = super().session_env()
        # Qt for Windows has no xcb platform; it takes its own, "windows".
        del env["QT_QPA_PLATFORM"]
        env.update({
            "WINEPREFIX": os.path.join(self.temp, "wine"),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No Mono and no Gecko: a fresh prefix would offer to download them. No
            # menu builder either: it would write Wine's own handlers for web pages
            # into the session's home, beside the browser stand-in's.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        })
        return env

    def tray_width(self):
        """A panel that does not move when the icon docks.

        Wine 8 reads where an embedded window sits once, when it is docked, and
        ignores the embedder's later moves (bug: unmanaged windows skip
        ConfigureNotify in winex11.drv, fixed in later Wine by tracking the host
        window tree). trayer sized to its icons moves left as the icon docks;
        when explorer.exe reads the place before that move, every click on the
        icon lands outside the window Wine thinks is there, and is lost. A panel
        of the docked icon's own width (Wine's 20 pixels and trayer's border)
        stands still."""
        return ["--widthtype", "pixel", "--width", str(TRAY_WIDTH)]

    def make_prefix(self):
        started = time.monotonic()
        self.run("wineboot", "--init", timeout=300)
        say(f"Wine: fresh prefix {self.env['WINEPREFIX']} in {time.monotonic() - started:.0f} s")

    def open_pages_with_winebrowser(self):
        """Registers winebrowser for .htm in the prefix, as a browser would itself.

        A fresh prefix opens no .htm file at all (ShellExecute fails with
        SE_ERR_NOASSOC). The classes go under HKLM: Wine's HKEY_CLASSES_ROOT is
        the machine's classes only and does not see a per-user .htm."""
        escaped = "\\\\".join("C:\\windows\\system32\\winebrowser.exe".split("\\"))
        lines = [
            "Windows Registry Editor Version 5.00",
            "",
            "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.htm]",
            f'@="{PAGE_CLASS}"',
            "",
            f"[HKEY_LOCAL_MACHINE\\Software\\Classes\\{PAGE_CLASS}\\shell\\open\\command]",
            f'@="\\"{escaped}\\" \\"%1\\""',
            "",
        ]
        path = os.path.join(self.temp, "open-pages.reg")
        with open(path, "w", encoding="utf-16", newline="") as f:
            f.write("\r\n".join(lines))
        self.run("wine", "regedit", "/S", windows_path(path), timeout=120)
        out = self.run("wine", "reg", "query", "HKCR\\.htm", "/ve", timeout=120)
        check(PAGE_CLASS in out, f"the prefix opens .htm files with winebrowser ({out.split()[-1:]})")

    def close(self):
        # Wine's own processes (wineserver, explorer.exe, services) outlive the
        # program; end every one of this prefix before its folder goes.
        if self.env and os.path.isdir(self.env["WINEPREFIX"]):
            for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
                try:
                    subprocess.run(argv, env=self.env, capture_output=True, timeout=30)
                except subprocess.TimeoutExpired:
                    pass
        super().close()


class WineProgram(linux.Program):
    # Wine shows every program's notification icons from its own explorer.exe.
    icon_class = "explorer.exe"

    def command(self, path):
        return ["wine", path]


class ProgramLib:
    """The Windows build's moxia-lib.exe, run under Wine in the session's prefix."""

    def __init__(self, session, program_dir):
        self.session = session
        self.path = os.path.join(program_dir, "moxia-lib.exe")

    def __call__(self, *args):
        return self.session.run("wine", self.path, *args, timeout=120)


# ---- the steps -----------------------------------------------------------------------------

def step_start(session, program):
    say("step 1: the window appears frameless and centred, its icon in trayer")

    def main_window():
        candidates = session.windows_of(program.pid)
        return candidates[0] if len(candidates) == 1 else None

    program.window = wait_for("the main window to be mapped", main_window, timeout=90)
    g = program.geometry()
    check((g["w"], g["h"]) == (WINDOW_W, WINDOW_H),
          f"the window is {WINDOW_W}x{WINDOW_H} ({g['w']}x{g['h']})")
    expected = ((SCREEN_W - WINDOW_W) // 2, (SCREEN_H - WINDOW_H) // 2)
    check(abs(g["x"] - expected[0]) <= 1 and abs(g["y"] - expected[1]) <= 1,
          f"the window is centred at {expected} ({g['x']}, {g['y']})")
    # Wine hands a frameless window to the window manager only once it is activated;
    # the program activates it at start, so the first drag is not the one that does.
    wait_for("the window to be the window manager's",
             lambda: "Normal" in session.prop(program.window, "WM_STATE"), timeout=10)
    say("  ok: it is the window manager's from the start")
    extents = session.prop(program.window, "_NET_FRAME_EXTENTS")
    check(extents.endswith("= 0, 0, 0, 0"),
          f"openbox draws no frame around it ({extents})")

    icons = wait_for("the tray icon to be embedded in trayer",
                     lambda: session.tray_icons(program.icon_class), timeout=30)
    program.icon = icons[0]
    check(len(icons) == 1, f"trayer holds one icon window of Wine's explorer ({icons[0]:#x})")
    # Clicks reach the icon only where Wine believes it is: where it was docked.
    panel, icon = session.info(session.tray_panel), session.info(program.icon)
    check(panel["x"] == SCREEN_W - TRAY_WIDTH and panel["w"] == TRAY_WIDTH
          and panel["x"] <= icon["x"] and icon["x"] + icon["w"] <= panel["x"] + panel["w"],
          f"trayer kept its place and width, and the icon fits in it (panel {panel['x']}+"
          f"{panel['w']}, icon {icon['x']}+{icon['w']})")
    check(changes_within(program, CLOCK, 5.0), "the clock shows the time")
    session.screenshot("session-start.png", program.rect((0, 0, WINDOW_W, WINDOW_H)))


def matching_sources(folder, text):
    """The effects of folder whose source is text, compared as Wine hands text over.

    Wine's X clipboard gives text with LF line ends where the Windows text has
    CR LF (it turns them back into CR LF for Windows programs), so both sides are
    compared with bare LF."""
    plain = text.replace(b"\r\n", b"\n")
    found = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".html"):
            with open(os.path.join(folder, name), "rb") as f:
                if f.read().replace(b"\r\n", b"\n") == plain:
                    found.append(name[:-len(".html")])
    return found


def step_copy(session, program, program_dir, source_dir, lib, clipboard):
    say("step 2: choose a category, open an effect, copy its code")
    before = program.grab(LIST_AREA)
    program.click(COMBO_ARROW)
    popup = wait_for("the category list to drop down", program.other_windows)
    say(f"  the drop-down list is window {popup[0]:#x}")
    session.xdotool("key", *(["Down"] * CATEGORY_ROW), "Return")
    wait_for("the popup to close", lambda: not program.other_windows())
    wait_for("the effect list to fill", lambda: program.grab(LIST_AREA) != before)
    say("  ok: the effect list filled")

    panel = program.grab(RIGHT_PANEL)
    program.click(LIST_FIRST_ITEM)
    wait_for("the code box to replace the sites panel",
             lambda: program.grab(RIGHT_PANEL) != panel)
    say("  ok: the code box shows")
    program.move_to(BARE_POINT)
    session.screenshot("session-effect.png", program.rect((0, 0, WINDOW_W, WINDOW_H)))

    clipboard.set("nothing copied yet")
    program.click(centre(COPY_BUTTON))

    def copied():
        # Wine's clipboard manager can be slow to answer on a busy machine: a read
        # that times out is asked again, until the deadline below.
        try:
            out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                                 capture_output=True, timeout=10)
        except subprocess.TimeoutExpired:
            return None
        return out.stdout if out.returncode == 0 and out.stdout != b"nothing copied yet" else None

    text = wait_for("the copied code on the X clipboard", copied, timeout=60)
    folder = os.path.join(source_dir, "library", CATEGORY_FOLDER)
    matches = matching_sources(folder, text)
    check(len(matches) == 1,
          f"the X clipboard holds the source of exactly one {CATEGORY_FOLDER} effect "
          f"({', '.join(matches) or 'none'}; {len(text)} bytes)")
    with open(os.path.join(folder, matches[0] + ".html"), "rb") as f:
        source = f.read()
    effect = os.path.join(program_dir, "data", CATEGORY_FOLDER, matches[0])
    decoded = lib("decode", windows_path(effect))
    check(decoded.encode("utf-8") == source,
          "moxia-lib.exe decodes the program's data file to that source, byte for byte")
    return matches[0], decoded


def running_openers(prefix):
    """Command lines of the page openers of this Wine prefix still running."""
    found = []
    mark = b"WINEPREFIX=" + prefix.encode() + b"\0"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if mark not in f.read():
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue
        if "winebrowser" in line or "xdg-open" in line:
            found.append(f"{pid}: {line}")
    return found


def step_preview(session, program, recorder, program_dir, lib, effect, code):
    say("step 3: preview hands the page to the browser through winebrowser")
    expected_path = os.path.join(program_dir, "sample.htm")
    program.click(centre(PREVIEW_BUTTON))
    try:
        target, page = recorder.wait_next("the browser stand-in to get the preview page",
                                          timeout=60)
    except Failure as error:
        # Which side stopped: the program (no page written) or Wine's opener.
        written = os.path.exists(expected_path)
        openers = running_openers(session.env["WINEPREFIX"])
        raise Failure(f"{error}; sample.htm {'was' if written else 'was not'} written; "
                      f"openers still running: {', '.join(openers) or 'none'}")
    check(os.path.realpath(recorder.local_path(target)) == os.path.realpath(expected_path),
          f"the page handed over is sample.htm in the program folder ({target})")
    check(page is not None, "the page could be read when the browser got it")
    lines = page.split(b"\r\n")
    check(len(lines) > HEADER_LINES and lines[0] == b"<head>"
          and lines[HEADER_LINES - 1] == b"<br><br>",
          f"the page opens with the {HEADER_LINES}-line header, <head> to <br><br>")

    reference = os.path.join(session.temp, "reference.htm")
    lib("preview", windows_path(os.path.join(program_dir, "data", CATEGORY_FOLDER, effect)),
        windows_path(reference))
    with open(reference, "rb") as f:
        reference_page = f.read()
    check(page == reference_page, "the whole page equals moxia-lib.exe's preview of that effect")
    rest = page[len(b"\r\n".join(lines[:HEADER_LINES])) + 2:].decode("gbk")
    check(rest.replace("\r\n", "\n").startswith(code.replace("\r\n", "\n")),
          "the effect's code follows the header, in code page 936")


def icon_picture(session, program):
    """The icon's picture, checked late: Wine's explorer draws a docked icon some
    while after docking it, and leaves it blank until then."""
    g = session.info(program.icon)

    def colours():
        pixels = session.grab(g["x"], g["y"], g["w"], g["h"])
        found = {pixels[i:i + 3] for i in range(0, len(pixels), 3)}
        return len(found) if len(found) > 4 else None

    try:
        count = wait_for("the tray icon to show a picture", colours, timeout=30)
    finally:
        session.screenshot("session-tray.png", (g["x"], g["y"], g["w"], g["h"]))
    check(True, f"the tray icon shows a picture ({count} colours)")


def step_close(session, program):
    icon_picture(session, program)
    say("step 7: the close spot ends the program and removes its icon")
    program.click(CLOSE_SPOT)
    status = program.wait_exit(30)
    check(status == 0, f"the program ended with status 0 ({status})")
    wait_for("the icon to leave trayer", lambda: not session.tray_icons(program.icon_class),
             timeout=20)
    say("  ok: trayer holds no icon of the program")


def step_missing_library(session, program_dir):
    say("step 8: without its data folder the program says so and ends")
    folder = os.path.join(session.temp, "no-library")
    shutil.copytree(program_dir, folder, ignore=shutil.ignore_patterns("data", "sample.htm"))
    program = WineProgram(session, os.path.join(folder, "moxia.exe"), name="moxia-no-library")
    # Wine, not the program, decides what type its message box window has: not checked.
    linux.check_missing_library_dialog(session, program, dialog_type=False, patience=2)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    shipped, source_dir, output_dir = (os.path.abspath(a) for a in sys.argv[1:])
    absent = [t for t in WINE_TOOLS if not shutil.which(t)]
    if absent:
        say(f"skipped: Wine is not installed (no {' '.join(absent)}; scripts/windows installs it)")
        return SKIP
    missing = [t for t in linux.TOOLS if not shutil.which(t)]
    if missing:
        say(f"FAILED: the session needs {' '.join(missing)} (scripts/setup run test installs them)")
        return 1
    if not os.path.isfile(os.path.join(shipped, "moxia.exe")):
        say(f"FAILED: no moxia.exe in {shipped}; build the windows-folder target first")
        return 1
    linux.prepare_output(output_dir)
    session = WineSession(output_dir)

    def steps():
        # A copy of the shipped folder: the preview page is written beside the program.
        program_dir = os.path.join(session.temp, "moxia")
        shutil.copytree(shipped, program_dir)
        session.start_x()
        say("browser stand-in:")
        recorder = Recorder(session)
        recorder.install()
        session.make_prefix()
        session.open_pages_with_winebrowser()
        lib = ProgramLib(session, program_dir)
        program = WineProgram(session, os.path.join(program_dir, "moxia.exe"))
        say(f"program: {program_dir}\\moxia.exe under Wine (pid {program.pid})")
        step_start(session, program)
        effect, code = step_copy(session, program, program_dir, source_dir, lib,
                                 Clipboard(session))
        say(f"  the effect opened is {effect}")
        linux.step_hover(session, program)
        step_preview(session, program, recorder, program_dir, lib, effect, code)
        linux.step_drag(session, program)
        linux.step_hide_and_restore(session, program)
        linux.step_clock(session, program)
        step_close(session, program)
        step_missing_library(session, program_dir)

    return linux.run_session(session, steps, "all Wine session checks passed")


if __name__ == "__main__":
    sys.exit(main())
