# SPDX-License-Identifier: MIT
"""The real window: caption, fixed size, colour, the title, the close question and exit code."""
import os
import resource
import shutil
import subprocess
import unittest

from harness import (CAPTION, CLOSE_CAPTION, FILE_LIST_EMPTY, RUN_BUTTON, TITLE, LauncherTest,
                     close_request, title_of, wait_for)


class WindowTest(LauncherTest):
    def test_fixed_cream_window_with_its_caption(self):
        l = self.start()
        x, y, w, h = l.geometry()
        self.assertEqual((w, h), (600, 500))
        actions = l.display.run("xprop", "-id", l.window, "_NET_WM_ALLOWED_ACTIONS")
        self.assertNotIn("MAXIMIZE", actions)
        self.assertNotIn("_NET_WM_ACTION_RESIZE", actions)
        self.assertIn("MINIMIZE", actions)
        l.display.run("xdotool", "windowsize", l.window, "800", "700")
        # A move asked for after the resize is carried out after it: once it shows, the resize
        # has had its turn.
        l.display.run("xdotool", "windowmove", l.window, str(x + 10), str(y + 10))
        wait_for(lambda: l.geometry()[:2] != (x, y), what="the move")
        self.assertEqual(l.geometry()[2:], (600, 500))
        cream = (255, 251, 240)
        wait_for(lambda: l.pixel(400, 400) == cream, what="the window to be painted")
        self.assertEqual(l.pixel(400, 400), cream)
        self.assertEqual(l.cwd(), os.fsencode(os.path.realpath(self.tmp)))

    def test_yes_to_the_close_question_ends_with_code_0(self):
        l = self.start()
        close_request(l)
        box = l.wait_window(CLOSE_CAPTION)[0]
        l.key("Return", wid=box)  # Yes is the default button
        self.assertEqual(l.proc.wait(10), 0)

    def test_the_title_comes_from_the_executable_name(self):
        upper = self.path("UPPER.EXE")
        shutil.copy(os.environ["LAUNCH_BIN"], upper)
        l = self.start(binary=upper)
        l.click(*RUN_BUTTON)  # nothing selected
        box = l.wait_window("Upper")[0]
        l.key("Escape", wid=box)
        wait_for(lambda: not l.find("Upper"), what="the box to close")
        self.assertTrue(l.alive())

    def test_the_box_is_kept_over_the_main_window(self):
        l = self.start()
        l.click(*RUN_BUTTON)  # nothing selected: "файл не выбран"
        box = l.wait_window(TITLE)[0]
        transient = l.display.run("xprop", "-id", box, "WM_TRANSIENT_FOR")
        self.assertEqual(int(transient.split("#")[-1].strip(), 16), int(l.window), transient)
        # Whole on the screen, and centred on it, once it has been put in its place.
        x, y, w, h = wait_for(
            lambda: (lambda g: g if abs(g[0] + g[2] / 2 - 640) <= 40 else None)(l.geometry(box)),
            timeout=5, what="the box centred on the screen")
        self.assertGreaterEqual(x, 0)
        self.assertLessEqual(x + w, 1280)
        self.assertLessEqual(abs(x + w / 2 - 640), 40)
        l.key("Escape", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the box to close")

    def test_minimising_and_restoring_keeps_the_focus(self):
        l = self.start()
        l.click(*FILE_LIST_EMPTY)  # focus to the file list
        l.display.run("xdotool", "windowminimize", "--sync", l.window)  # until it is unmapped
        l.activate(l.window)                                              # until it is active
        l.key("Return")  # Enter in the file list does nothing, on the drive selector no box either
        l.key("Tab")     # focus moves on from the file list to "Run"
        l.key("Return")
        box = l.wait_window(_title(l))[0]  # "файл не выбран": the focus was on the file list
        l.key("Return", wid=box)


class ThreadLimitTest(LauncherTest):
    """RLIMIT_NPROC counts every process and thread of a user, and binds no root: the program
    runs as a user id of this test's own, which nothing else on the machine runs as."""

    def run_limited(self, limit, stderr=subprocess.PIPE):
        if os.geteuid() != 0:
            self.skipTest("needs root to run the program as a user of its own")
        uid = 60000 + os.getpid() % 5000
        def drop():
            resource.setrlimit(resource.RLIMIT_NPROC, (limit, limit))
            os.setgroups([])
            os.setresgid(uid, uid, uid)
            os.setresuid(uid, uid, uid)
        env = dict(self.display.env, HOME=self.tmp, XDG_RUNTIME_DIR="")
        # In a sanitizer build the leak check at exit needs a thread of its own, which the limit
        # refuses too.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        return subprocess.Popen([os.environ["LAUNCH_BIN"]], cwd=self.tmp, env=env, preexec_fn=drop,
                                stdout=subprocess.DEVNULL, stderr=stderr)

    def test_too_few_threads_is_said_in_one_line_and_ends_with_code_1(self):
        p = self.run_limited(2)
        try:
            _, err = p.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            self.fail("the program lived on without its threads")
        self.assertEqual(p.returncode, 1)
        lines = err.decode(errors="replace").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("RLIMIT_NPROC", lines[0])
        self.assertIn(" 2 ", lines[0] + " ")

    def test_a_limit_that_leaves_room_starts_the_window(self):
        p = self.run_limited(64, stderr=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: self.display.run("xdotool", "search", "--onlyvisible", "--pid",
                                                       str(p.pid), "--name", "^" + CAPTION + "$").split(),
                              timeout=20, what="the window")
            self.assertTrue(window)
        finally:
            p.kill()
            p.wait()


def _title(l):
    return title_of(l.proc.args[0])


if __name__ == "__main__":
    unittest.main()
