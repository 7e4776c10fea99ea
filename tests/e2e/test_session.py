# SPDX-License-Identifier: MIT
"""The end of the desktop session, with a real X session manager (xsm): the close question is
asked, No holds the shutdown up, Yes lets it go on and the program ends with code 0.

xsm is driven through its own Athena windows by position; when xsm never comes up, or a click on
its windows misses (the shutdown never starts), the test is skipped with what xsm said rather than
failed, as that says nothing about the launcher."""
import os
import shutil
import socket
import subprocess
import time
import unittest

from harness import BIN, CLOSE_CAPTION, Launcher, LauncherTest, wait_for


class SessionTest(LauncherTest):
    def setUp(self):
        super().setUp()
        if not shutil.which("xsm") or not shutil.which("iceauth"):
            self.skipTest("xsm and iceauth (x11-session-utils, x11-xserver-utils) are not installed")
        self.home = self.path("home")
        os.makedirs(self.home)
        open(os.path.join(self.home, ".xsmstartup"), "w").close()
        env = dict(self.display.env, HOME=self.home)
        self.xsm_log = open(self.path("xsm.log"), "w+b")
        self.xsm = subprocess.Popen(["xsm"], env=env, stdout=self.xsm_log, stderr=subprocess.STDOUT)
        self.env = env

    def tearDown(self):
        if self.xsm.poll() is None:
            self.xsm.kill()
        self.xsm.wait(10)
        self.xsm_log.close()
        super().tearDown()

    def xsm_said(self):
        self.xsm_log.seek(0)
        return self.xsm_log.read().decode(errors="replace").strip() or "(nothing)"

    def wait_for_xsm(self):
        """Waits for xsm's first window; skips when xsm itself never comes up, which says nothing
        about the launcher. Returns the window's name."""
        def up():
            if self.xsm.poll() is not None:
                return "exited"
            # With sessions saved before, xsm first asks which to load.
            for name in ("xsm: Default", "chooseSessionPopup"):
                if self.display.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name).split():
                    return name
            return None
        try:
            found = wait_for(up, 30.0, "xsm")
        except AssertionError:
            found = None
        if found in (None, "exited"):
            windows = [self.display.run("xdotool", "getwindowname", w).strip()
                       for w in self.display.run("xdotool", "search", "--onlyvisible", "--name", ".").split()]
            self.skipTest("xsm did not come up (%s); its windows: %s; it said: %s" % (
                "exit code %s" % self.xsm.returncode if found else "no window in 30 s", windows, self.xsm_said()))
        return found

    def window(self, name, timeout=10.0):
        def find():
            # Xt programs do not tell their pid: the display is this file's own, so the name is enough.
            out = self.display.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name)
            return out.split()
        found = wait_for(find, timeout, "xsm's window %r" % name)[0]
        info = self.display.run("xwininfo", "-id", found)
        pos = [int(l.split(":")[1]) for l in info.splitlines() if "Absolute upper-left" in l]
        return found, pos[0], pos[1]

    def click(self, wid, x, y, drag_to=None):
        self.display.run("xdotool", "windowactivate", "--sync", wid)
        self.display.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.2)
        if drag_to:  # an Athena menu button: press, move onto the item, release
            self.display.run("xdotool", "mousedown", "1")
            time.sleep(0.5)
            self.display.run("xdotool", "mousemove", str(drag_to[0]), str(drag_to[1]))
            time.sleep(0.3)
            self.display.run("xdotool", "mouseup", "1")
        else:
            self.display.run("xdotool", "click", "1")
        time.sleep(1.0)

    def request_shutdown(self, launcher):
        """Shutdown > With Checkpoint > Shutdown, interaction style Any; returns the question box."""
        main, x, y = self.window("xsm: .*")  # named after the session
        self.click(main, x + 142, y + 48, drag_to=(x + 164, y + 76))
        popup, px, py = self.window("Shutdown")
        self.click(popup, px + 173, py + 17)  # the session name, empty in a new session
        self.display.run("xdotool", "key", "--clearmodifiers", "End", "t", "e", "s", "t")
        self.click(popup, px + 48, py + 136)
        try:
            return launcher.wait_window(CLOSE_CAPTION, timeout=8)[0]
        except AssertionError:
            still_up = self.display.run("xdotool", "search", "--onlyvisible", "--name", "^Shutdown$").split()
            if popup in still_up:
                self.skipTest("the click on xsm's Shutdown button missed")
            raise

    def test_no_holds_the_shutdown_up_and_yes_ends_the_program(self):
        if self.wait_for_xsm() == "chooseSessionPopup":
            chooser, x, y = self.window("chooseSessionPopup")
            self.click(chooser, x + 59, y + 129)  # Load Session
        self.window("xsm: Default")
        host = socket.gethostname()
        ice = "/tmp/.ICE-unix/%d" % self.xsm.pid
        wait_for(lambda: os.path.exists(ice), what="xsm's ICE socket")
        l = self.start(env={"HOME": self.home, "SESSION_MANAGER": "local/%s:@%s,unix/%s:%s" % (host, ice, host, ice)})
        time.sleep(1.0)  # registered with the session manager

        box = self.request_shutdown(l)
        l.key("alt+n", wid=box)
        failure, fx, fy = self.window("Save Failure")  # xsm: the launcher did not let the session end
        self.assertTrue(l.alive())
        self.assertIsNone(self.xsm.poll())
        self.click(failure, fx + 21, fy + 92)

        box = self.request_shutdown(l)
        l.key("alt+y", wid=box)
        self.assertEqual(l.proc.wait(15), 0)
        self.assertEqual(self.xsm.wait(15), 0)


if __name__ == "__main__":
    unittest.main()
