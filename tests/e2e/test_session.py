# SPDX-License-Identifier: MIT
"""The end of the desktop session, with a session manager of the tests' own that speaks the
session management protocol as a desktop's does (tests/session): asked to save itself for a
shutdown, the program asks its close question; No cancels the shutdown and the program goes on,
Yes lets the session end and the program ends with code 0 when it is told to."""
import os
import queue
import subprocess
import threading
import unittest

from harness import CAPTION, CLOSE_CAPTION, LauncherTest, wait_for

SESSION_MANAGER = os.environ.get("LAUNCH_SESSION_MANAGER", "")


class SessionManager:
    """The session manager process; its lines are read by a thread into a queue."""

    def __init__(self, env):
        if not SESSION_MANAGER or not os.access(SESSION_MANAGER, os.X_OK):
            raise AssertionError("LAUNCH_SESSION_MANAGER does not name the test session manager")
        self.proc = subprocess.Popen([SESSION_MANAGER], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.said = []
        threading.Thread(target=self._read, daemon=True).start()
        first = self.next(timeout=10)
        self.assert_starts(first, "listening ")
        self.address = first.split(" ", 1)[1]

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def next(self, timeout=20):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("the session manager said nothing more after %r" % self.said)
        if line is None:
            raise AssertionError("the session manager ended after %r: %s" % (
                self.said, self.proc.stderr.read()))
        self.said.append(line)
        return line

    def expect(self, *lines):
        for line in lines:
            self.assert_equal(self.next(), line)

    @staticmethod
    def assert_starts(line, start):
        if not line.startswith(start):
            raise AssertionError("%r does not start with %r" % (line, start))

    def assert_equal(self, line, expected):
        if line != expected:
            raise AssertionError("the session manager said %r, not %r (before: %r)" % (
                line, expected, self.said[:-1]))

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()


class SessionTest(LauncherTest):
    def setUp(self):
        super().setUp()
        self.home = self.path("home")
        os.makedirs(self.home)
        self.sm = SessionManager(dict(self.display.env, HOME=self.home))
        self.addCleanup(self.sm.close)

    def test_no_holds_the_shutdown_up_and_yes_ends_the_program(self):
        l = self.start(env={"HOME": self.home, "SESSION_MANAGER": self.sm.address})
        self.sm.expect("registered")

        # A shutdown asked for: the program asks to interact, and asks its own question.
        self.sm.send("save")
        self.sm.expect("interact-request")
        box = l.wait_window(CLOSE_CAPTION)[0]
        self.assertEqual(len(l.find(CLOSE_CAPTION)), 1)
        l.key("alt+n", wid=box)
        # No: the shutdown is cancelled, the save does not succeed, the program goes on.
        self.sm.expect("interact-done cancel-shutdown=1", "shutdown-cancelled")
        self.sm.expect("save-yourself-done success=0")
        wait_for(lambda: not l.find(CLOSE_CAPTION), what="the question to close")
        self.assertTrue(l.alive())
        self.assertEqual(l.find(CAPTION), [l.window])

        # Asked again, it asks again; Yes lets the session end, and the program ends with it.
        self.sm.send("save")
        self.sm.expect("interact-request")
        box = l.wait_window(CLOSE_CAPTION)[0]
        l.key("alt+y", wid=box)
        self.sm.expect("interact-done cancel-shutdown=0", "save-yourself-done success=1", "die")
        self.assertEqual(l.proc.wait(15), 0)
        self.sm.expect("closed")


if __name__ == "__main__":
    unittest.main()
