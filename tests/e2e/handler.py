# SPDX-License-Identifier: MIT
"""A recording handler for the tests that open files: the test's own XDG data and config folders
hold a desktop entry for a MIME type of its own ("*.tst") and make it the default, so the real GIO
lookup finds it; the handler writes its arguments and working folder to a log."""
import os
import subprocess
import sys
import time

from harness import FILE_LIST_EMPTY, LauncherTest, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))

MIME_PACKAGE = """<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-launch-test"><comment>launcher test file</comment><glob pattern="*.tst"/></mime-type>
  <mime-type type="application/x-launch-noapp"><comment>file nothing opens</comment><glob pattern="*.noapp"/></mime-type>
</mime-info>
"""

NAMES = [b"a\xff\xfe.tst", b"b with space.tst", b"c$(touch pwned);`id` 'q'.tst", b"d-program.sh", b"e.noapp"]


class HandlerTest(LauncherTest):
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
        # Longer than the search prefix's 500 ms and the double-click interval: the letter starts
        # a new prefix, and the click is not taken for the second half of a double-click.
        time.sleep(0.6)
        l.click(*FILE_LIST_EMPTY)
        l.key(letter)

