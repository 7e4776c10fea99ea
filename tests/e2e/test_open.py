"""Opening the selected file for real: the GIO lookup of the default application through a test
handler of our own, programs run directly, and the shell's own message when nothing can open it."""
import os
import subprocess
import sys
import time
import unittest

from harness import FILE_LIST_EMPTY, RUN_BUTTON, LauncherTest, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))

MIME_PACKAGE = """<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-launch-test"><comment>launcher test file</comment><glob pattern="*.tst"/></mime-type>
  <mime-type type="application/x-launch-noapp"><comment>file nothing opens</comment><glob pattern="*.noapp"/></mime-type>
</mime-info>
"""

NAMES = [b"a\xff\xfe.tst", b"b with space.tst", b"c$(touch pwned);`id` 'q'.tst", b"d-program.sh", b"e.noapp"]


class OpenTest(LauncherTest):
    def setUp(self):
        super().setUp()
        data, config, empty = self.path("xdg", "data"), self.path("xdg", "config"), self.path("xdg", "none")
        for d in (os.path.join(data, "applications"), os.path.join(data, "mime", "packages"), config, empty):
            os.makedirs(d)
        with open(os.path.join(data, "mime", "packages", "launch-test.xml"), "w") as f:
            f.write(MIME_PACKAGE)
        subprocess.run(["update-mime-database", os.path.join(data, "mime")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(data, "applications", "launch-recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %s %%f\n"
                    "MimeType=application/x-launch-test;\n" % (sys.executable, os.path.join(HERE, "record.py")))
        with open(os.path.join(config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\napplication/x-launch-test=launch-recorder.desktop\n")

        self.show = os.fsencode(self.path("show"))
        os.makedirs(os.path.join(self.show, b"sub"))
        for name in NAMES:
            with open(os.path.join(self.show, name), "wb") as f:
                f.write(b"data\n")
        program = os.path.join(self.show, b"d-program.sh")
        with open(program, "wb") as f:
            f.write(b'#!/bin/sh\necho "$#|$(pwd -P)" >> "$RECORD_LOG.programs"\n')
        os.chmod(program, 0o755)
        self.log = self.path("record.log")
        self.env = {"XDG_DATA_HOME": data, "XDG_DATA_DIRS": empty, "XDG_CONFIG_HOME": config,
                    "XDG_CONFIG_DIRS": empty, "RECORD_LOG": self.log}

    def records(self, count):
        def read():
            if not os.path.exists(self.log):
                return None
            with open(self.log, "rb") as f:
                lines = f.read().splitlines()
            return lines if len(lines) >= count else None
        lines = wait_for(read, what="%d open requests" % count)
        out = []
        for line in lines:
            args, cwd = line.split(b" ")
            out.append(([bytes.fromhex(a.decode()) for a in args.split(b",") if a], bytes.fromhex(cwd.decode())))
        return out

    def select(self, l, letter):
        time.sleep(0.6)  # a fresh search prefix
        l.click(*FILE_LIST_EMPTY)
        l.key(letter)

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
        time.sleep(0.5)
        self.assertEqual(l.zombies(), [])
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
        time.sleep(0.5)
        self.assertEqual(l.zombies(), [])

    def test_nothing_selected_says_so_and_starts_nothing(self):
        l = self.start(cwd=self.show, env=self.env)
        title = os.path.basename(os.environ["LAUNCH_BIN"]).split(".")[0]
        l.click(*RUN_BUTTON)
        box = l.wait_window(title)[0]
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(title), what="the box to close")
        # Right after a change of folder nothing is selected either.
        self.select(l, "a")
        l.key("Tab", "Tab", "Tab")  # file list -> Run -> drive selector -> folder list
        l.key("End", "Return")      # the last entry: the subfolder
        wait_for(lambda: l.cwd() == os.path.join(self.show, b"sub"), what="the subfolder")
        l.click(*RUN_BUTTON)
        box = l.wait_window(title)[0]
        l.key("Escape", wid=box)
        time.sleep(0.3)
        self.assertFalse(os.path.exists(self.log))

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
