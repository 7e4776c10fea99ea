# SPDX-License-Identifier: MIT
"""The close question: its texts, that only Yes or No answer it, and that it has no owner."""
import unittest

from harness import CLOSE_CAPTION, RUN_BUTTON, TITLE, LauncherTest, ask_to_close, close_request, wait_for


def still_running(l):
    """After a No: the program goes on taking input. "Run" with nothing selected must bring up
    its message, which it can only do after the answer has been dealt with."""
    l.click(*RUN_BUTTON)
    box = l.wait_window(TITLE)[0]
    l.key("Return", wid=box)
    wait_for(lambda: not l.find(TITLE), what="the message to close")


class CloseTest(LauncherTest):
    def test_no_keeps_the_program_running_where_it_was(self):
        l = self.start()
        folder = l.cwd()
        box = ask_to_close(l)
        l.key("Escape", wid=box)       # no Cancel button: Esc does not answer it
        l.key("alt+F4", wid=box)       # nor does closing the box
        self.assertEqual(len(l.find(CLOSE_CAPTION)), 1)
        l.key("alt+n", wid=box)        # No
        wait_for(lambda: not l.find(CLOSE_CAPTION), what="the question to go")
        still_running(l)
        self.assertTrue(l.alive())
        self.assertEqual(l.cwd(), folder)
        self.assertEqual(len(l.find("Я ФышЛЕМ")), 1)

    def test_a_second_close_request_asks_again_in_a_second_box(self):
        l = self.start()
        first = ask_to_close(l)
        close_request(l)               # the main window is not disabled by the box
        boxes = l.wait_window(CLOSE_CAPTION, count=2)
        second = [b for b in boxes if b != first][0]
        l.key("alt+n", wid=second)
        wait_for(lambda: len(l.find(CLOSE_CAPTION)) == 1, what="the second box to go")
        self.assertTrue(l.alive())
        l.key("alt+n", wid=first)
        wait_for(lambda: not l.find(CLOSE_CAPTION), what="the first box to go")
        still_running(l)
        self.assertTrue(l.alive())
        # And asked afresh: this time Yes.
        close_request(l)
        box = l.wait_window(CLOSE_CAPTION)[0]
        l.key("alt+y", wid=box)
        self.assertEqual(l.proc.wait(10), 0)

    def test_yes_on_the_inner_box_ends_the_program(self):
        l = self.start()
        first = ask_to_close(l)
        close_request(l)
        second = [b for b in l.wait_window(CLOSE_CAPTION, count=2) if b != first][0]
        l.key("alt+y", wid=second)
        self.assertEqual(l.proc.wait(10), 0)


if __name__ == "__main__":
    unittest.main()
