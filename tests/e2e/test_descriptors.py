# SPDX-License-Identifier: MIT
"""The real program with its file descriptors run out: the start of a program is reported, the
window goes on working, and once descriptors are free again the same start works."""
import os
import subprocess
import unittest

from handler import HandlerTest
from harness import RUN_BUTTON, TITLE, wait_for


class DescriptorTest(HandlerTest):
    def set_limit(self, l, extra):
        used = len(os.listdir("/proc/%d/fd" % l.proc.pid))
        subprocess.run(["prlimit", "--pid", str(l.proc.pid), "--nofile=%d:" % (used + extra)],
                       check=True)

    def expect_box(self, l):
        box = l.wait_window(TITLE)[0]
        # Reported once: a second box, up beside this one or after it, would still be up once
        # this one is closed, or once the window has since answered the keys that follow.
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")

    def test_running_out_of_descriptors_is_reported_and_then_mended(self):
        programs = self.log + ".programs"
        l = self.start(cwd=self.show, env=self.env)
        for extra in (0, 1, 2):
            self.set_limit(l, extra)
            self.select(l, "d")           # the program
            l.click(*RUN_BUTTON)
            self.expect_box(l)
            self.assertTrue(l.alive())
            self.assertFalse(os.path.exists(self.log))  # never opened as a document
            self.assertFalse(os.path.exists(programs))
            # The folder list's worker needs no new descriptor: it goes on working.
            l.key("Tab", "Tab")           # from "Run" round to the folder list
            l.key("s", "u", "b", "Return")
            wait_for(lambda: l.cwd() == os.path.join(self.show, b"sub"), what="the subfolder")
            l.key("Up", "Return")
            wait_for(lambda: l.cwd() == self.show, what="the folder above")
            self.assertEqual(l.find(TITLE), [])
        subprocess.run(["prlimit", "--pid", str(l.proc.pid), "--nofile=1024:"], check=True)
        self.select(l, "d")
        l.click(*RUN_BUTTON)
        wait_for(lambda: os.path.exists(programs), what="the program to run")
        self.select(l, "b")               # a document
        l.click(*RUN_BUTTON)
        self.assertEqual(len(self.records(1)), 1)
        self.assertEqual(l.find(TITLE), [])


if __name__ == "__main__":
    unittest.main()
