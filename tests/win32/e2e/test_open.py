# SPDX-License-Identifier: MIT
"""Opening the selected file through the shell: Run and a double-click start the application
associated with the file's type (the recorder, registered for a test extension in Wine's
registry); with nothing selected the program says so."""
import os
import shutil
import tempfile
import unittest

import harness
from harness import TEST_EXT, LauncherTest, wait_for, windows_path


class OpenTest(LauncherTest):
    @classmethod
    def setUpClass(cls):
        harness.register_handler()

    def setUp(self):
        super().setUp()
        self.records = tempfile.mkdtemp(prefix="launch-record-")
        self.record = os.path.join(self.records, "record.txt")

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.records, ignore_errors=True)

    def lines(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return f.read().splitlines()

    def test_run_and_double_click_open_the_selected_file(self):
        folder = self.make("a file" + TEST_EXT, "other" + TEST_EXT)
        launcher = self.start(folder, extra_env={"LAUNCH_RECORD": windows_path(self.record)})
        files = launcher.control(2)
        launcher.click(files, row=0)
        wait_for(lambda: launcher.control(2)["selected"] == 0, what="the click to select")
        launcher.click(launcher.control(3))
        wait_for(lambda: len(self.lines()) == 2, what="the handler to run")
        cmdline, cwd = self.lines()
        # The path with its space reaches the application whole, as one argument.
        self.assertIn('"%s"' % windows_path(os.path.join(folder, "a file" + TEST_EXT)), cmdline)
        self.assertEqual(cwd.lower(), "cwd " + windows_path(folder).lower())
        launcher.click(files, row=1, double=True)
        wait_for(lambda: len(self.lines()) == 4, what="the double-click to open")
        self.assertIn(windows_path(os.path.join(folder, "other" + TEST_EXT)), self.lines()[2])
        self.assertEqual(launcher.boxes(), [])

    def test_nothing_selected(self):
        launcher = self.start(self.make("x" + TEST_EXT),
                              extra_env={"LAUNCH_RECORD": windows_path(self.record)})
        launcher.click(launcher.control(3))
        box = wait_for(lambda: launcher.boxes(), what="the message")[0]
        self.assertEqual(box["class"], "TMessageForm")
        self.assertEqual(box["text"], "launch")  # the title: launch.exe
        self.assertEqual(launcher.box_text(box), "файл не выбран")
        self.assertFalse(launcher.state()["enabled"])  # modal
        launcher.key("Escape")
        wait_for(lambda: not launcher.boxes(), what="Esc to close the message")
        self.assertTrue(launcher.state()["enabled"])
        # A double-click on an empty spot of the list, with nothing selected, says the same.
        launcher.click(launcher.control(2), row=5, double=True)
        box = wait_for(lambda: launcher.boxes(), what="the message again")[0]
        launcher.key("Return")
        wait_for(lambda: not launcher.boxes(), what="Enter to close the message")
        self.assertEqual(self.lines(), [])


if __name__ == "__main__":
    unittest.main()
