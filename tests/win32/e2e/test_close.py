# SPDX-License-Identifier: MIT
"""The close question, and the end of the Windows logon (WM_QUERYENDSESSION, WM_ENDSESSION)."""
import subprocess
import unittest

import harness
from harness import (IDNO, IDYES, QUESTION, WM_CLOSE, WM_ENDSESSION, WM_QUERYENDSESSION,
                     LauncherTest, post, wait_for)


class CloseTest(LauncherTest):
    def question(self, launcher):
        box = wait_for(lambda: launcher.boxes(), what="the close question")[0]
        self.assertEqual(box["text"], QUESTION[1])
        self.assertEqual(launcher.box_text(box), QUESTION[0])
        self.assertEqual(box["owner"], 0)  # no owner: the window stays usable
        self.assertTrue(launcher.state()["enabled"])
        return box

    def test_no_keeps_the_window_and_yes_ends_the_program(self):
        launcher = self.start(self.make("a.txt", "b.txt"))
        launcher.click(launcher.control(2), row=1)
        wait_for(lambda: launcher.control(2)["selected"] == 1, what="a selection")
        post(launcher.hwnd, WM_CLOSE)
        launcher.press_box_button(self.question(launcher), IDNO)
        wait_for(lambda: not launcher.boxes(), what="the question to close")
        state = launcher.state()
        self.assertTrue(state["visible"])
        self.assertEqual(launcher.control(2, state)["selected"], 1)
        # Under Wine, Esc answers the Yes/No box with IDCANCEL (Windows ignores Esc there): that
        # is not Yes, so the window stays.
        post(launcher.hwnd, WM_CLOSE)
        self.question(launcher)
        launcher.key("Escape")
        wait_for(lambda: not launcher.boxes(), what="Esc to answer the question under Wine")
        self.assertTrue(launcher.state()["visible"])
        # Asked afresh every time; Yes ends the program with exit code 0.
        post(launcher.hwnd, WM_CLOSE)
        launcher.press_box_button(self.question(launcher), IDYES)
        self.assertEqual(launcher.wait_exit(), 0)

    def test_end_of_logon(self):
        launcher = self.start(self.make("a.txt"))

        def query():
            return subprocess.Popen(["wine", harness.PROBE, "send", str(launcher.hwnd),
                                     str(WM_QUERYENDSESSION), "0", "0"], env=harness.env(),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)

        asking = query()
        launcher.press_box_button(self.question(launcher), IDNO)
        self.assertEqual(asking.communicate(timeout=60)[0].strip(), b"0")  # holds the logoff up
        asking = query()
        launcher.press_box_button(self.question(launcher), IDYES)
        self.assertEqual(asking.communicate(timeout=60)[0].strip(), b"1")
        # The logon ends: the loop ends without asking again.
        post(launcher.hwnd, WM_ENDSESSION, 1, 0)
        self.assertEqual(launcher.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
