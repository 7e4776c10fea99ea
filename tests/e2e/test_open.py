# SPDX-License-Identifier: MIT
"""Opening the selected file for real: the GIO lookup of the default application through a test
handler of our own, programs run directly, and the shell's own message when nothing can open it."""
import os
import unittest

from handler import NAMES, HandlerTest
from harness import FILE_LIST_EMPTY, RUN_BUTTON, TITLE, wait_for


class OpenTest(HandlerTest):
    def test_double_click_and_run_open_the_exact_path(self):
        l = self.start(cwd=self.show, env=self.env)
        self.select(l, "a")
        l.click(*FILE_LIST_EMPTY, repeat=2)  # the selection is opened, wherever the double-click is
        self.select(l, "b")
        l.click(*RUN_BUTTON)
        self.select(l, "c")
        l.click(*RUN_BUTTON)
        l.click(*RUN_BUTTON)  # every click is a request of its own
        recs = self.records(4)
        self.assertEqual([r[0] for r in recs], [[os.path.join(self.show, n)] for n in
                                               (NAMES[0], NAMES[1], NAMES[2], NAMES[2])])
        for _, cwd in recs:
            self.assertEqual(cwd, self.show)
        self.assertFalse(os.path.exists(os.path.join(self.show, b"pwned")))
        l.wait_children_reaped()
        self.assertTrue(l.alive())

    def test_a_program_runs_directly_in_the_folder_on_show(self):
        l = self.start(cwd=self.show, env=self.env)
        self.select(l, "d")
        l.click(*RUN_BUTTON)
        def ran():
            if os.path.exists(self.log + ".programs"):
                with open(self.log + ".programs", "rb") as f:
                    return f.read()
            return None
        runs = wait_for(ran, what="the program to run")
        self.assertEqual(runs.strip(), b"0|" + self.show)
        l.wait_children_reaped()

    def test_nothing_selected_says_so_and_starts_nothing(self):
        l = self.start(cwd=self.show, env=self.env)
        l.click(*RUN_BUTTON)
        box = l.wait_window(TITLE)[0]
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the box to close")
        # Right after a change of folder nothing is selected either.
        self.select(l, "a")
        l.key("Tab", "Tab", "Tab")  # file list -> Run -> drive selector -> folder list
        l.key("End", "Return")      # the last entry: the subfolder
        wait_for(lambda: l.cwd() == os.path.join(self.show, b"sub"), what="the subfolder")
        l.click(*RUN_BUTTON)
        box = l.wait_window(TITLE)[0]
        l.key("Escape", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the box to close")
        # Nothing was opened: a file opened after all this is the first and only request.
        l.key("Tab", "Tab", "Up", "Return")  # Run -> drive selector -> folder list: up a level
        wait_for(lambda: l.cwd() == self.show, what="the folder on show")
        self.select(l, "a")
        l.click(*RUN_BUTTON)
        self.assertEqual([r[0] for r in self.records(1)], [[os.path.join(self.show, NAMES[0])]])

    def test_a_file_nothing_opens_gets_the_shells_own_message(self):
        l = self.start(cwd=self.show, env=self.env)
        self.select(l, "e")
        l.click(*RUN_BUTTON)
        box = l.wait_window("e.noapp")[0]
        # The launcher stays usable while the message is up (over the button: use the keys).
        self.select(l, "b")
        l.key("Tab", "Return")
        self.assertEqual(self.records(1)[0][0], [os.path.join(self.show, NAMES[1])])
        l.key("Return", wid=box)
        self.assertTrue(l.alive())


if __name__ == "__main__":
    unittest.main()
