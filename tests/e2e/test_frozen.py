# SPDX-License-Identifier: MIT
"""The real program on volumes that stop answering (a FUSE volume of the test's own that looks
like a network share), and on a start folder that is gone."""
import os
import signal
import subprocess
import time
import unittest

from harness import CLOSE_CAPTION, TITLE, LauncherTest, close_request, keys_for, wait_for

STALLFS = os.environ.get("LAUNCH_STALLFS", "")


def mounted(point):
    with open("/proc/self/mountinfo", "rb") as f:
        return any(line.split()[4] == os.fsencode(point) for line in f)


def children(pid):
    """The launcher's own child processes (its workers)."""
    found = []
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                with open("/proc/%s/stat" % p) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found.append(int(p))
            except OSError:
                pass
    return found


class VolumeBase(LauncherTest):
    """Each test mounts its volumes under its own temporary folder."""

    def setUp(self):
        if not STALLFS or not os.access(STALLFS, os.X_OK):
            raise AssertionError("LAUNCH_STALLFS does not name the test file system")
        if os.geteuid() != 0:
            self.skipTest("needs root to mount volumes")
        if not os.path.exists("/dev/fuse"):
            self.skipTest("kernel: no /dev/fuse")
        super().setUp()
        self.servers = []

    def mount(self, name, delay_ms=0, dead="never", extra=()):
        point = self.path(name)
        os.mkdir(point)
        flag = self.path(name + ".dead") if dead == "later" else dead
        server = subprocess.Popen([STALLFS, point, "-f", "-o", "fsname=server:/export,subtype=sshfs",
                                   "--delay-ms=%d" % delay_ms, "--dead-flag=" + flag] + list(extra),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.servers.append((server, point))
        wait_for(lambda: mounted(point), what="the volume to be mounted")
        return point, flag

    def tearDown(self):
        for l in self.launchers:
            l.stop()
        for server, point in self.servers:
            server.send_signal(signal.SIGKILL)  # what still waits on it fails now
            server.wait(10)
            subprocess.run(["umount", "-l", point], stderr=subprocess.DEVNULL)
        super().tearDown()

    def enter_subfolder(self, l, name):
        l.key("Tab")                      # the folder list
        time.sleep(0.6)                   # a fresh search prefix
        l.key(*keys_for(name[:4]))
        l.key("Return")


class VolumeTest(VolumeBase):
    def test_a_volume_that_never_answers_fails_once_and_everything_stays(self):
        volume, _ = self.mount("volume", dead="always")
        l = self.start()
        start = l.cwd()
        self.enter_subfolder(l, "volume")
        box = l.wait_window(TITLE, timeout=20)[0]
        self.assertEqual(len(l.find(TITLE)), 1)
        self.assertEqual(l.cwd(), start)
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        # Again while the first worker is still stuck: the same box, and no second worker.
        l.key("Return")
        box = l.wait_window(TITLE, timeout=20)[0]
        self.assertEqual(len(children(l.proc.pid)), 1)
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        self.assertTrue(l.alive())
        self.assertEqual(l.cwd(), start)
        # Elsewhere the window goes on working.
        os.mkdir(self.path("elsewhere"))
        l.key("Home", "Return")           # "/"
        wait_for(lambda: l.cwd() == b"/", what="the root folder")

    def test_a_slow_volume_within_the_deadline_still_works(self):
        volume, _ = self.mount("volume", delay_ms=300)
        l = self.start()
        self.enter_subfolder(l, "volume")
        wait_for(lambda: l.cwd() == os.fsencode(volume), timeout=20, what="the slow volume")
        time.sleep(0.3)
        l.key("s", "u", "b", "Return")
        wait_for(lambda: l.cwd() == os.fsencode(os.path.join(volume, "sub")), timeout=20,
                 what="its subfolder")
        self.assertEqual(l.find(TITLE), [])

    def test_the_close_question_works_while_a_volume_is_waited_for(self):
        self.mount("volume", dead="always")
        l = self.start()
        self.enter_subfolder(l, "volume")
        close_request(l)
        box = l.wait_window(CLOSE_CAPTION)[0]
        l.key("alt+y", wid=box)
        self.assertEqual(l.proc.wait(10), 0)

    def test_leaving_a_volume_that_died_while_on_show(self):
        volume, flag = self.mount("volume", dead="later")
        l = self.start()
        self.enter_subfolder(l, "volume")
        wait_for(lambda: l.cwd() == os.fsencode(volume), what="the volume")
        open(flag, "w").close()           # the server goes silent
        l.key("Home", "Return")           # up to "/"
        wait_for(lambda: l.cwd() == b"/", what="the root folder")
        self.assertEqual(l.find(TITLE), [])

    def test_started_inside_a_volume_that_stopped_answering(self):
        volume, flag = self.mount("volume", dead="later")
        # In while it answers, silent before the program starts.
        p = subprocess.Popen(["sh", "-c", 'cd "$1" && : > "$2" && exec "$3"', "sh", volume, flag,
                              os.environ["LAUNCH_BIN"]], env=self.display.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            box = wait_for(lambda: windows_of(self.display, p.pid, TITLE), timeout=20, what="the error box")[0]
            self.assertEqual(len(windows_of(self.display, p.pid, "Я ФышЛЕМ")), 1)
            self.assertEqual(os.readlink("/proc/%d/cwd" % p.pid), os.path.realpath(self.tmp))
            self.display.run("xdotool", "windowactivate", "--sync", box)
            self.display.run("xdotool", "key", "Return")
            wait_for(lambda: not windows_of(self.display, p.pid, TITLE), what="the error box to close")
            self.assertIsNone(p.poll())
        finally:
            p.kill()
            p.wait(10)


def windows_of(display, pid, name):
    out = display.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "")
    return [w for w in out.split() if display.run("xdotool", "getwindowname", w).strip() == name]


class StartTest(LauncherTest):
    def test_started_in_a_deleted_folder_opens_above_it_and_says_why(self):
        gone = self.path("gone")
        os.mkdir(gone)
        p = subprocess.Popen(["sh", "-c", 'cd "$1" && rmdir "$1" && exec "$2"', "sh", gone,
                              os.environ["LAUNCH_BIN"]], env=self.display.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def windows(name):
                return windows_of(self.display, p.pid, name)
            box = wait_for(lambda: windows(TITLE), what="the error box")[0]
            self.assertEqual(len(windows("Я ФышЛЕМ")), 1)
            self.assertEqual(os.readlink("/proc/%d/cwd" % p.pid), os.path.realpath(self.tmp))
            self.display.run("xdotool", "windowactivate", "--sync", box)
            self.display.run("xdotool", "key", "Return")
            wait_for(lambda: not windows(TITLE), what="the error box to close")
            self.assertIsNone(p.poll())
        finally:
            p.kill()
            p.wait(10)


if __name__ == "__main__":
    unittest.main()
