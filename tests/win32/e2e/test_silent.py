# SPDX-License-Identifier: MIT
"""A volume that stops answering, as a network share whose server has gone silent: the FUSE
volume of tests/fuse, mounted in a private folder (never straight under /tmp, where other
programs list), silent once its flag file exists. Run on one of its files fails in one box after
the deadline; the window keeps answering meanwhile and asks the close question, and Yes ends the
program at once although a call on the volume is still stuck.

Under Wine a silent volume must not be reached by the wineserver itself (it opens files for its
clients, and one open that never returns stops every program of the prefix): the volume is
entered and listed while it answers, and what follows (the open operation's look at the file)
waits in the calling process alone."""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from harness import IDOK, IDYES, WM_CLOSE, LauncherTest, post, send, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "fuse", "stallfs.cpp")
WM_GETTEXTLENGTH = 0x0E


def stallfs():
    """The volume's program: LAUNCH_STALLFS, else built once from its source for this run."""
    given = os.environ.get("LAUNCH_STALLFS")
    if given:
        return given
    out = os.path.join(harness.STATE or tempfile.gettempdir(), "stallfs")
    if not os.path.exists(out):
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "fuse3"], capture_output=True,
                               text=True, check=True).stdout.split()
        subprocess.run(["g++", "-O1", "-o", out, SOURCE, *flags], check=True)
    return out


def skip_reason():
    if os.geteuid() != 0:
        return "mounting the FUSE volume needs root"
    if not os.path.exists("/dev/fuse") or not shutil.which("fusermount3"):
        return "no FUSE on this machine"
    if not shutil.which("g++") and not os.environ.get("LAUNCH_STALLFS"):
        return "no compiler for the FUSE volume's program"
    return None


@unittest.skipIf(skip_reason(), skip_reason())
class SilentVolumeTest(LauncherTest):
    def setUp(self):
        super().setUp()
        self.base = tempfile.mkdtemp(prefix="launch-silent-")
        self.volume = os.path.join(self.base, "volume")
        self.flag = os.path.join(self.base, "silent")
        os.mkdir(self.volume)
        # In the foreground, so that it is ended by its process id; no kernel caching, so every
        # look at the volume reaches it.
        self.daemon = subprocess.Popen(
            [stallfs(), self.volume, "-f", "--dead-flag=" + self.flag, "-o",
             "attr_timeout=0,entry_timeout=0,negative_timeout=0"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.ismount(self.volume), what="the FUSE volume")

    def tearDown(self):
        super().tearDown()
        self.daemon.send_signal(signal.SIGKILL)
        self.daemon.wait()
        subprocess.run(["fusermount3", "-uz", self.volume], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.base, ignore_errors=True)

    def run_on_first_file_once_silent(self):
        launcher = self.start(self.volume)
        wait_for(lambda: launcher.control(2)["items"] == ["file.txt", "program.sh"],
                 what="the volume's files")
        launcher.click(launcher.control(2), row=0)
        wait_for(lambda: launcher.control(2)["selected"] == 0, what="a selection")
        open(self.flag, "w").close()
        started = time.monotonic()
        launcher.click(launcher.control(3))  # Run
        return launcher, started

    def test_run_fails_in_one_box_after_the_deadline_and_the_window_answers_meanwhile(self):
        launcher, started = self.run_on_first_file_once_silent()
        # While the call waits, the window answers messages (the probe gives up after 2 s).
        self.assertGreater(send(launcher.hwnd, WM_GETTEXTLENGTH), 0)
        box = wait_for(lambda: launcher.boxes(), timeout=30, what="the error box")[0]
        elapsed = time.monotonic() - started
        self.assertEqual(launcher.box_text(box), "I/O error 121.")
        self.assertEqual(len(launcher.boxes()), 1)
        self.assertGreater(elapsed, 4.0)
        launcher.press_box_button(box, IDOK)
        wait_for(lambda: not launcher.boxes(), what="the box to close")
        # The volume was given up on: Run again fails at once, in one box again.
        launcher.click(launcher.control(3))
        box = wait_for(lambda: launcher.boxes(), timeout=10, what="the second error box")[0]
        self.assertEqual(launcher.box_text(box), "I/O error 121.")
        launcher.press_box_button(box, IDOK)
        wait_for(lambda: not launcher.boxes(), what="the second box to close")
        self.assertTrue(launcher.state()["visible"])

    def test_yes_on_the_close_question_ends_the_program_with_a_call_stuck(self):
        launcher, _ = self.run_on_first_file_once_silent()
        post(launcher.hwnd, WM_CLOSE)
        box = wait_for(lambda: launcher.boxes(), timeout=4, what="the close question")[0]
        self.assertEqual(box["text"], harness.QUESTION[1])
        asked = time.monotonic()
        launcher.press_box_button(box, IDYES)
        self.assertEqual(launcher.wait_exit(timeout=10), 0)
        self.assertLess(time.monotonic() - asked, 2.0)


if __name__ == "__main__":
    unittest.main()
