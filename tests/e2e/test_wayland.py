# SPDX-License-Identifier: MIT
"""The real program on Wayland, under a headless Weston of the test's own: a box is a toplevel
whose parent is the main window's, so that the compositor keeps it over that window. What the
program asks of the compositor is read from the protocol log the Wayland client library writes
(WAYLAND_DEBUG=1): a client cannot learn where a compositor put its windows."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import BIN, CAPTION, title_of, wait_for

WESTON = shutil.which("weston")


def _qt_wayland_plugin():
    for d in ("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms", "/usr/lib/qt6/plugins/platforms"):
        if os.path.exists(os.path.join(d, "libqwayland-generic.so")):
            return True
    return False


class WaylandTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BIN or not os.access(BIN, os.X_OK):
            raise unittest.SkipTest("LAUNCH_BIN does not name the built program")
        if not WESTON:
            raise unittest.SkipTest("no weston to run a Wayland compositor")
        if not _qt_wayland_plugin():
            raise unittest.SkipTest("no Wayland platform plugin of Qt (qt6-wayland)")
        cls.runtime = tempfile.mkdtemp(prefix="launch-wayland-")
        os.chmod(cls.runtime, 0o700)
        cls.socket = "wayland-launch-test"
        cls.env = dict(os.environ, XDG_RUNTIME_DIR=cls.runtime, WAYLAND_DISPLAY=cls.socket)
        for name in ("DISPLAY", "QT_QPA_PLATFORM"):
            cls.env.pop(name, None)
        cls.log = open(os.path.join(cls.runtime, "weston.log"), "wb")
        cls.weston = subprocess.Popen([WESTON, "--backend=headless-backend.so", "--use-pixman",
                                       "--socket=" + cls.socket, "--width=1280", "--height=1024",
                                       "--idle-time=0"],
                                      env=cls.env, stdout=cls.log, stderr=subprocess.STDOUT,
                                      start_new_session=True)
        try:
            wait_for(lambda: os.path.exists(os.path.join(cls.runtime, cls.socket)) or cls.weston.poll() is not None,
                     timeout=20, what="weston's socket")
        except AssertionError:
            cls.tearDownClass()
            raise
        if cls.weston.poll() is not None:
            cls.tearDownClass()
            raise AssertionError("weston ended at once")

    @classmethod
    def tearDownClass(cls):
        if cls.weston.poll() is None:
            os.killpg(cls.weston.pid, 15)
        cls.weston.wait(10)
        cls.log.close()
        shutil.rmtree(cls.runtime, ignore_errors=True)

    def test_the_error_box_is_a_child_of_the_main_window(self):
        # Started in a folder that is gone: the window opens on the nearest one above, and an
        # error box says why, once the window shows.
        folder = tempfile.mkdtemp(prefix="launch-wayland-gone-")
        err = open(os.path.join(self.runtime, "launch.log"), "w+b")
        env = dict(self.env, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")
        p = subprocess.Popen([BIN], cwd=folder, env=env, preexec_fn=lambda: os.rmdir(folder),
                             stdout=subprocess.DEVNULL, stderr=err)
        title = title_of(BIN)
        try:
            def protocol():
                err.seek(0)
                return err.read().decode(errors="replace")
            titles = r"(xdg_toplevel@\d+)\.set_title\(\"%s\"\)"
            box = wait_for(lambda: re.search(titles % re.escape(title), protocol()), timeout=30,
                           what="the box's toplevel")
            main = re.search(titles % re.escape(CAPTION), protocol())
            self.assertTrue(main, "no toplevel for the main window")
            wait_for(lambda: re.search(re.escape(box.group(1)) + r"\.set_parent\(", protocol()), timeout=10,
                     what="the box's parent")
            parent = re.search(re.escape(box.group(1)) + r"\.set_parent\((xdg_toplevel@\d+)\)", protocol())
            self.assertTrue(parent, "the box has no parent")
            self.assertEqual(parent.group(1), main.group(1))
        finally:
            p.kill()
            p.wait()
            err.close()


if __name__ == "__main__":
    unittest.main()
