# SPDX-License-Identifier: MIT
"""Drives the real launch.exe under Wine, in the world wine_fixture.py made (display, prefix,
wineserver). Keys and clicks go through xdotool; what the program shows is read from outside by
probe.exe (window texts, list entries, selection, focus, open boxes); what it opened is written
by recorder.exe, the application associated with a test file type.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import wine_fixture  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "support"))
import waiting  # noqa: E402

STATE = os.environ.get("LAUNCH_WINE_STATE", "")
EXE = os.environ.get("LAUNCH_EXE", "")
PROBE = os.environ.get("LAUNCH_PROBE", "")
RECORDER = os.environ.get("LAUNCH_RECORDER", "")
CAPTION = "Я ФышЛЕМ"
QUESTION = ("Ты точно Этого хочешь?", "Ты уже закончил?")
TEST_EXT = ".lnchtst"

WM_CLOSE, WM_QUERYENDSESSION, WM_ENDSESSION = 0x10, 0x11, 0x16
BM_CLICK = 0xF5
IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7


def env():
    return wine_fixture.load_env(STATE)


def wait_for(predicate, timeout=20.0, what="condition"):
    # Wine is slower to answer than a native program: a longer default.
    return waiting.wait_for(predicate, timeout, what)


def windows_path(unix_path):
    """The Z: form of a path of this machine."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


# Printed by glibc 2.36's loader when a thread of Wine's Unix side loads a library while the
# process is ending: the Windows program has finished by then, but its exit code is lost.
LOADER_FAULT = b"Inconsistency detected by ld.so: dl-fini.c"


def wine(*args, check=True):
    def run():
        return subprocess.run(["wine", *args], env=env(), stdin=subprocess.DEVNULL,
                              capture_output=True, check=False, timeout=60)

    out = run()
    if out.returncode != 0 and LOADER_FAULT in out.stderr:
        # What the program printed is whole; with nothing printed, it is run once more.
        if out.stdout.strip():
            out.returncode = 0
        else:
            out = run()
    if check and out.returncode != 0:
        raise AssertionError("wine %s failed with exit code %d: %s" % (
            args, out.returncode, out.stderr.decode(errors="replace")))
    return out.stdout.decode("utf-8", errors="replace")


def dump():
    return json.loads(wine(PROBE, "dump"))


def font(face, height):
    """The face a font of that name and height gets on the screen: {"face", "cell", "zero"}
    (its cell height and the height of the text "0")."""
    return json.loads(wine(PROBE, "font", face, str(height)))


def stand_in(test, face):
    """Another of Wine's faces stands in for the form's font for the rest of the test."""
    wine_fixture.stand_in(STATE, face)
    test.addCleanup(wine_fixture.stand_in, STATE, None)


def send(hwnd, message, wparam=0, lparam=0):
    return int(wine(PROBE, "send", str(hwnd), str(message), str(wparam), str(lparam)).strip())


def post(hwnd, message, wparam=0, lparam=0):
    wine(PROBE, "post", str(hwnd), str(message), str(wparam), str(lparam))


def xdo(*args):
    return subprocess.run(["xdotool", *args], env=env(), capture_output=True, text=True,
                          check=False).stdout


def register_handler():
    """The recorder as the application of the test file type, in Wine's registry."""
    cls = "LaunchTest.File"
    command = '"%s" "%%1"' % windows_path(RECORDER)
    wine("reg", "add", "HKCR\\" + TEST_EXT, "/ve", "/d", cls, "/f")
    wine("reg", "add", "HKCR\\%s\\shell\\open\\command" % cls, "/ve", "/d",
         command, "/f")


def restart_wine():
    """Drive letters and their types are read when the wineserver and its services start."""
    wine_fixture.restart(STATE)


class Launcher:
    """launch.exe started in a folder (as the process's current folder), under a given name."""

    def __init__(self, folder, name="launch.exe", extra_env=None, start=None):
        self.start_mode = bool(start)  # through "start": the process started is start.exe
        self.bin_dir = tempfile.mkdtemp(prefix="launch-bin-")
        self.exe = os.path.join(self.bin_dir, name)
        shutil.copy(EXE, self.exe)
        before = {w["hwnd"] for w in dump() if w["class"] == "TForm1"}
        e = env()
        e.update(extra_env or {})
        argv = ["wine", "start", "/wait"] + (start or []) + ["/unix", self.exe] if start else ["wine", self.exe]
        # Its errors are kept in a file: a pipe nobody reads could fill and stop it.
        self.errors = os.path.join(self.bin_dir, "stderr")
        with open(self.errors, "wb") as errors:
            self.process = subprocess.Popen(argv, cwd=folder, env=e, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=errors)
        self.form = wait_for(
            lambda: next((w for w in dump() if w["class"] == "TForm1" and w["visible"] and
                          w["hwnd"] not in before), None), what="the window")
        self.hwnd = self.form["hwnd"]
        self.pid = self.form["pid"]

    def find(self, cls=None, title=None, visible=None, windows=None):
        for w in windows if windows is not None else dump():
            if cls and w["class"] != cls:
                continue
            if title is not None and w["text"] != title:
                continue
            if visible is not None and w["visible"] != visible:
                continue
            if w["pid"] != self.pid:
                continue
            return w
        return None

    def windows(self):
        return [w for w in dump() if w["pid"] == self.pid]

    def state(self):
        return self.find(cls="TForm1")

    def control(self, index, form=None):
        """The controls in tab order: drive selector, folder list, file list, button."""
        form = form or self.state()
        kids = [k for k in form["children"] if k["class"] in ("ComboBox", "ListBox", "Button")]
        return sorted(kids, key=lambda k: k["id"])[index]

    def boxes(self):
        """The open message boxes and dialogs of the program: (window, texts of its statics)."""
        out = []
        for w in dump():
            if w["pid"] == self.pid and w["visible"] and w["class"] in ("#32770", "TMessageForm"):
                out.append(w)
        return out

    def box_text(self, box):
        return "\n".join(k["text"] for k in box["children"] if k["class"].lower() == "static" and k["text"])

    def press_box_button(self, box, button_id):
        for k in box["children"]:
            if k["class"].lower() == "button" and k["id"] == button_id:
                send(k["hwnd"], BM_CLICK)
                return
        raise AssertionError("no button %d in %s" % (button_id, box))

    def activate(self):
        ids = xdo("search", "--name", CAPTION).split()
        if ids:
            xdo("windowactivate", "--sync", ids[-1])

    def click(self, control, row=None, double=False):
        """Clicks a control of the form (a row of a list box when `row` is given)."""
        row_height = control.get("row", 0)
        left, top, right, bottom = control["rect"]
        form = self.state()
        origin = form["rect"]  # screen rectangle of the whole window
        client_w, client_h = form["client"]
        border = ((origin[2] - origin[0]) - client_w) // 2
        cx = origin[0] + border
        cy = origin[3] - border - client_h
        x = cx + (left + right) // 2
        y = cy + (top + bottom) // 2 if row is None else cy + top + 2 + row * row_height + row_height // 2
        xdo("mousemove", str(x), str(y))
        xdo("click", "--repeat", "2" if double else "1", "--delay", "80", "1")

    def key(self, *names):
        xdo("key", "--delay", "30", *names)

    def wait_exit(self, timeout=20.0):
        """The program's exit code, once it has ended. When Wine's loader fault took the code
        away, the test cannot tell it and is skipped, saying so."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.process.poll() is not None:
                code = self.process.returncode
                if code != 0:
                    with open(self.errors, "rb") as errors:
                        if LOADER_FAULT in errors.read():
                            raise unittest.SkipTest(
                                "the program ended, but Wine's loader fault at its end lost its "
                                "exit code (%d)" % code)
                return code
            time.sleep(0.05)
        raise AssertionError("the program did not end")

    def close(self):
        if self.start_mode and self.process.poll() is None:
            wine("taskkill", "/f", "/pid", str(self.pid), check=False)
        if self.process.poll() is None:
            # The hard way: the close question would ask. Under Wine the process started is
            # the Windows process itself.
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.bin_dir, ignore_errors=True)


class LauncherTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name, value in (("LAUNCH_EXE", EXE), ("LAUNCH_PROBE", PROBE), ("LAUNCH_RECORDER", RECORDER)):
            if not value or not os.path.isfile(value):
                raise AssertionError("%s (%r) does not name the built program" % (name, value))
        if not STATE or not os.path.exists(os.path.join(STATE, "env")):
            raise AssertionError("LAUNCH_WINE_STATE (%r) holds no Wine world" % STATE)

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="launch-e2e-")
        self.launchers = []

    def tearDown(self):
        for launcher in self.launchers:
            launcher.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, folder=None, **kwargs):
        launcher = Launcher(folder or self.tmp, **kwargs)
        self.launchers.append(launcher)
        return launcher

    def make(self, *names, folder=None):
        base = folder or self.tmp
        for name in names:
            path = os.path.join(base, name)
            if name.endswith("/"):
                os.makedirs(path, exist_ok=True)
            else:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write("x")
        return base
