#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Takes the README's screenshot: the launcher browsing a real folder, under a private Xvfb.

Usage: tools/screenshot.py <built launcher> <output.png>
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import FILE_LIST_EMPTY, Display, Launcher  # noqa: E402


def main():
    binary, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    home = tempfile.mkdtemp(prefix="launch-shot-")
    folder = os.path.join(home, "Documents")
    for d in ("Archive", "Projects", "Photos 2026"):
        os.makedirs(os.path.join(folder, d))
    for f in ("budget.ods", "notes.txt", "report.odt", "holiday.jpg", "README.md", "build.sh"):
        with open(os.path.join(folder, f), "w") as fh:
            fh.write("x\n")
    display = Display()
    try:
        l = Launcher(display, folder, binary=binary)
        l.click(*FILE_LIST_EMPTY)
        l.key("n")  # selects notes.txt
        time.sleep(0.5)
        x, y, w, h = l.geometry()
        display.run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w + 2, h + 21, x - 1, y - 20), out,
                    check=True)
        l.stop()
    finally:
        display.close()
        shutil.rmtree(home, ignore_errors=True)
    print("wrote", out)


if __name__ == "__main__":
    main()
