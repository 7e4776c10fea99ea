# SPDX-License-Identifier: MIT
"""Drives the real built launcher under a private virtual display with a window manager.

Each test file gets its own Xvfb and openbox, so the files can run side by side. Keys and clicks
go through xdotool; what the program did is read from outside: its windows, its current folder
(/proc/PID/cwd), its children, and the files that started programs write.
"""
import ctypes
import os
import re
import sys
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from waiting import wait_for  # noqa: E402,F401

BIN = os.environ.get("LAUNCH_BIN", "")
CAPTION = "Я ФышЛЕМ"


def title_of(path):
    """The application title the program takes from its executable's name."""
    name = os.path.basename(path).split(".")[0]
    return name[:1] + name[1:].lower()


TITLE = title_of(BIN)


def keys_for(text):
    """xdotool key names that type `text` (letters, digits, " ", "/", "-", "_")."""
    names = {" ": "space", "/": "slash", "-": "minus", "_": "underscore"}
    return [c if c.isalnum() else names[c] for c in os.fsdecode(text)]


class Display:
    """A private X server with openbox on it."""

    def __init__(self):
        # Xvfb picks a free display itself and writes its number once it is ready (-displayfd),
        # so two runs never share one; what it prints is kept for when it fails.
        self.log = tempfile.TemporaryFile()
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(w,), stdout=self.log,
                                     stderr=subprocess.STDOUT)
        os.close(w)
        number = b""
        end = time.monotonic() + 30
        with os.fdopen(r, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n") and time.monotonic() < end:
                ready, _, _ = select.select([pipe], [], [], max(0.0, end - time.monotonic()))
                if not ready:
                    break
                chunk = pipe.read(16)
                if not chunk:  # Xvfb ended without a display
                    break
                number += chunk
        if not number.strip().isdigit():
            self.xvfb.kill()
            self.xvfb.wait()
            self.log.seek(0)
            raise AssertionError("Xvfb did not start; it said:\n" +
                                 self.log.read().decode(errors="replace"))
        self.name = ":" + number.strip().decode()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm = self.start_wm()
        # As long as Xvfb is given: on a loaded machine of two cores openbox has taken over 10 s.
        # Now and then openbox ends at once with 1, saying nothing (seen on the second display of
        # a test file, after the first was closed): it is started again, a few times.
        starts = 1

        def ready():
            nonlocal starts
            if self.wm.poll() is not None and starts < 4:
                starts += 1
                self.wm = self.start_wm()
            return self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").find("window id") >= 0
        try:
            wait_for(ready, timeout=30, what="openbox")
        except AssertionError as e:
            wm = "running" if self.wm.poll() is None else "ended with %d" % self.wm.returncode
            self.log.seek(0)
            said = self.log.read().decode(errors="replace")
            self.close()
            raise AssertionError("%s (openbox %s); Xvfb and openbox said:\n%s" % (e, wm, said)) from None

    def start_wm(self):
        return subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=self.log)

    def run(self, *args, check=False, timeout=15):
        try:
            p = subprocess.run(list(args), env=self.env, capture_output=True, text=True, errors="replace",
                               timeout=timeout)
        except subprocess.TimeoutExpired:
            if check:
                raise AssertionError("%s did not finish" % (args,))
            return ""
        if check and p.returncode != 0:
            raise AssertionError("%s failed: %s" % (args, p.stderr))
        return p.stdout

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.log.close()


def own_volumes_only(keep):
    """In a child before it runs the program, as root: a mount namespace of its own in which the
    volumes of other programs under the temporary folder are taken away, so that the program's
    drive list holds only the machine's own drives and the test's (under `keep`). Where the
    machine's mounts are shared, what is mounted and unmounted outside afterwards reaches it;
    elsewhere LauncherTest.unmount takes a volume away from both."""
    libc = ctypes.CDLL(None, use_errno=True)
    CLONE_NEWNS, MS_REC, MS_SLAVE, MNT_DETACH = 0x20000, 0x4000, 0x80000, 2
    if libc.unshare(CLONE_NEWNS) != 0 or libc.mount(b"none", b"/", None, MS_REC | MS_SLAVE, None) != 0:
        raise OSError(ctypes.get_errno(), "no mount namespace of its own")
    temp = os.fsencode(tempfile.gettempdir()).rstrip(b"/") + b"/"
    keep = os.fsencode(keep).rstrip(b"/")
    with open("/proc/self/mountinfo", "rb") as f:
        points = [line.split()[4] for line in f]
    for point in sorted(set(points), key=len, reverse=True):
        point = re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), point)
        if point.startswith(temp) and point != keep and not point.startswith(keep + b"/"):
            libc.umount2(point, MNT_DETACH)


class Launcher:
    """The launcher process and its windows. As root, it runs with only the test's own volumes
    (under `volumes`, the test's folder) beside the machine's: see own_volumes_only."""

    def __init__(self, display, cwd, env=None, binary=None, user=None, volumes=None):
        self.display = display
        self.env = dict(display.env, **(env or {}))
        # As another user (`user`: a uid), for permissions that hold for real.
        def drop():
            if os.geteuid() == 0:
                own_volumes_only(volumes or cwd)
            if user is not None:
                os.setgroups([])
                os.setresgid(user, user, user)
                os.setresuid(user, user, user)
        # LAUNCH_STDERR=<file> keeps what the program says, for looking into a failure.
        err = open(os.environ["LAUNCH_STDERR"], "ab") if os.environ.get("LAUNCH_STDERR") else subprocess.DEVNULL
        self.proc = subprocess.Popen([binary or BIN], cwd=cwd, env=self.env, preexec_fn=drop,
                                     stdout=subprocess.DEVNULL, stderr=err)
        if err is not subprocess.DEVNULL:
            err.close()
        self.window = wait_for(lambda: self.find(CAPTION), what="the launcher's window")[0]
        # Painted (the empty background below the button is cream) and active: only then does
        # the window take keys and requests like a window the user sees.
        wait_for(lambda: self.pixel(*EMPTY_BACKGROUND) == CREAM, timeout=20.0,
                 what="the launcher's window to be painted")
        self.activate(self.window)
        wait_for(lambda: self.display.run("xdotool", "getactivewindow").strip() == self.window,
                 what="the launcher's window to be active")

    def find(self, name):
        """Visible windows of this process whose title is exactly `name`."""
        out = self.display.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "")
        found = []
        for wid in out.split():
            if self.display.run("xdotool", "getwindowname", wid).rstrip("\n") == name:
                found.append(wid)
        return found

    def wait_window(self, name, count=1, timeout=20.0):
        return wait_for(lambda: (lambda w: w if len(w) >= count else None)(self.find(name)), timeout,
                        "window %r" % name)

    def activate(self, wid):
        self.display.run("xdotool", "windowactivate", "--sync", wid)

    def geometry(self, wid=None):
        """Client area's absolute (x, y, width, height)."""
        info = self.display.run("xwininfo", "-id", wid or self.window)
        val = {}
        for line in info.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    val[key] = int(line.split(":")[1])
        return (val["Absolute upper-left X"], val["Absolute upper-left Y"], val["Width"], val["Height"])

    def click(self, x, y, repeat=1):
        gx, gy, _, _ = self.geometry()
        # Not --sync: it waits for a movement that never comes when the pointer is there already.
        self.display.run("xdotool", "mousemove", str(gx + x), str(gy + y))
        time.sleep(0.05)
        self.display.run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", "1")
        time.sleep(0.2)

    def key(self, *keys, wid=None):
        if wid:
            self.activate(wid)
        for k in keys:
            self.display.run("xdotool", "key", "--clearmodifiers", k)
            time.sleep(0.08)
        time.sleep(0.2)

    def type(self, *keys, wid=None):
        """Keys typed as one burst by one xdotool, 40 ms apart: a search prefix that must not
        time out (500 ms) between its characters, whatever the load on the machine."""
        if wid:
            self.activate(wid)
        self.display.run("xdotool", "key", "--clearmodifiers", "--delay", "40", *keys)

    def pixel(self, x, y):
        gx, gy, _, _ = self.geometry()
        out = self.display.run("import", "-window", "root", "-crop", "1x1+%d+%d" % (gx + x, gy + y), "-depth", "8", "txt:-")
        rgb = out.splitlines()[-1].split("(")[1].split(")")[0].split(",")[:3]
        return tuple(int(float(c)) for c in rgb)

    def cwd(self):
        """The process's current folder, as bytes."""
        return os.readlink(b"/proc/%d/cwd" % self.proc.pid)

    def alive(self):
        return self.proc.poll() is None

    def children(self):
        """The launcher's children, as (pid, state) pairs; "Z" for one that ended unreaped. Its
        own folder workers (copies of the launcher that never run another program) are not
        counted while they live."""
        found = []
        try:
            own = os.readlink("/proc/%d/exe" % self.proc.pid)
        except OSError:
            own = None
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) != self.proc.pid:
                    continue
                if fields[0] != "Z" and own and os.readlink("/proc/%s/exe" % pid) == own:
                    continue
            except OSError:
                continue
            found.append((int(pid), fields[0]))
        return found

    def zombies(self):
        """Children of the launcher that have ended but were never reaped."""
        return [pid for pid, state in self.children() if state == "Z"]

    def wait_children_reaped(self, timeout=15.0):
        """Waits until every child the launcher started has ended and been reaped; fails naming
        the ones left (a zombie stays one)."""
        try:
            wait_for(lambda: not self.children(), timeout, "the children to end")
        except AssertionError:
            raise AssertionError("children left: %r (zombies: %r)" % (self.children(), self.zombies()))

    def stop(self):
        if self.alive():
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(10)


class LauncherTest(unittest.TestCase):
    """A display for the whole file; a fresh temporary folder for each test."""

    @classmethod
    def setUpClass(cls):
        if not BIN or not os.path.isfile(BIN) or not os.access(BIN, os.X_OK):
            raise AssertionError("LAUNCH_BIN (%r) does not name the built program" % BIN)
        cls.display = Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="launch-e2e-")
        os.chmod(self.tmp, 0o755)
        self.launchers = []

    def tearDown(self):
        for l in self.launchers:
            l.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, cwd=None, env=None, binary=None, user=None):
        l = Launcher(self.display, cwd or self.tmp, env, binary, user, volumes=self.tmp)
        self.launchers.append(l)
        return l

    def path(self, *names):
        return os.path.join(self.tmp, *names)

    def unmount(self, point):
        """Takes a volume of the test's away, from the machine and from the mounts of each
        program still running (own_volumes_only: the machine's mounts may not reach them)."""
        for l in self.launchers:
            if l.alive():
                subprocess.run(["nsenter", "--mount=/proc/%d/ns/mnt" % l.proc.pid, "umount", "-l", point],
                               stderr=subprocess.DEVNULL, check=False)
        subprocess.run(["umount", "-l", point], check=True)


# Places in the window's client area (the stored layout at 13-pixel text).
FILE_LIST_EMPTY = (400, 160)   # below the rows of a short list
EMPTY_BACKGROUND = (300, 400)  # the window's own background, below the button
CREAM = (255, 251, 240)
RUN_BUTTON = (220, 236)
CLOSE_CAPTION = "Ты уже закончил?"


def close_request(launcher):
    """Alt+F4 on the main window: the window manager's close request. The key goes to the window
    manager only once the window is the active one, so that is waited for first."""
    launcher.activate(launcher.window)
    wait_for(lambda: launcher.display.run("xdotool", "getactivewindow").strip() == launcher.window,
             what="the launcher's window to be active")
    launcher.key("alt+F4")


def ask_to_close(launcher):
    """A close request that must bring up a first close question; returns the question's window.
    Under load openbox now and then lets an Alt+F4 through to a newly managed window as two
    ordinary key presses (watched with a client that selects the window's key events: Alt, then
    F4 with Mod1, and no keyboard grab by the window manager), so no close request is ever made.
    Then the request is made once more, and said so. A second failure fails the test."""
    close_request(launcher)
    try:
        return launcher.wait_window(CLOSE_CAPTION)[0]
    except AssertionError:
        sys.stderr.write("no close question after the first Alt+F4: asking again\n")
        close_request(launcher)
        return launcher.wait_window(CLOSE_CAPTION)[0]
