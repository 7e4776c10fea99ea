# SPDX-License-Identifier: MIT
"""What launch.exe shows under Wine, read from the running program: the window's icon (as Wine
hands it to the X window), the rows and the layout at 96, 120 and 144 pixels per inch, the
minimised start without activation (show command 7)."""
import json
import os
import re
import subprocess
import unittest

from harness import CAPTION, LauncherTest, dump, env, font, wait_for, wine, windows_path, xdo, PROBE, EXE
from xpm import read_xpm  # tests/win32, on the path through the harness

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
DESKTOP_KEY = "HKCU\\Control Panel\\Desktop"
WM_SYSCOMMAND, SC_RESTORE = 0x112, 0xF120
DESIGNED_ZERO = 13


def net_wm_icons(xwindow):
    """The images of an X window's _NET_WM_ICON: {size: rows of '#RRGGBB' or None}."""
    out = subprocess.run(["xprop", "-id", xwindow, "-notype", "32c", "_NET_WM_ICON"], env=env(),
                         capture_output=True, text=True, check=True).stdout
    numbers = [int(v) for v in re.findall(r"\d+", out.partition("=")[2])]
    images, i = {}, 0
    while i + 2 <= len(numbers):
        width, height = numbers[i], numbers[i + 1]
        pixels = numbers[i + 2:i + 2 + width * height]
        images[width] = [["#%06X" % (p & 0xFFFFFF) if p >> 24 else None
                          for p in pixels[y * width:(y + 1) * width]] for y in range(height)]
        i += 2 + width * height
    return images


def scale(value, measured):
    return (value * measured + DESIGNED_ZERO // 2) // DESIGNED_ZERO if measured != DESIGNED_ZERO \
        else value


class LookTest(LauncherTest):
    def test_the_window_shows_the_flask(self):
        launcher = self.start(self.make("a.txt"))
        ids = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^%s$" % CAPTION).split(),
                       what="the X window")
        icons = net_wm_icons(ids[-1])
        self.assertIn(32, icons, "no 32-pixel icon on the window")
        self.assertEqual(icons[32], read_xpm(os.path.join(SOURCE, "src/app/icons/flask.xpm")))
        # Wine passes the big icon only; the 16-pixel image of the title bar on Windows is read
        # from the exe's FLASK resource by win32_shipped_exe.
        if 16 in icons:
            self.assertEqual(icons[16], read_xpm(os.path.join(SOURCE, "src/app/icons/flask-16.xpm")))
        self.assertTrue(launcher.state()["visible"])

    def test_rows_and_layout_follow_the_resolution(self):
        folder = self.make("a.txt", "b.txt", "sub/")
        self.addCleanup(wine, "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f", check=False)
        for dpi in (96, 120, 144):
            with self.subTest(dpi=dpi):
                wine("reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                     str(dpi), "/f")
                # The font's height by the resolution, then everything by the measured "0".
                measured = font("MS Sans Serif", -((11 * dpi + 48) // 96))
                launcher = self.start(folder)
                form = launcher.state()
                drives, folders, files, button = (launcher.control(i, form) for i in range(4))
                cell = measured["cell"]
                self.assertEqual(files["row"], cell)
                self.assertEqual(folders["row"], max(cell, 16))
                self.assertEqual(drives["row"], max(cell, 11))
                zero = measured["zero"]
                self.assertEqual(form["client"], [scale(600, zero), scale(500, zero)])
                self.assertEqual(files["rect"], [scale(224, zero), scale(8, zero),
                                                 scale(577, zero), scale(169, zero)])
                self.assertEqual(button["rect"], [scale(144, zero), scale(216, zero),
                                                  scale(297, zero), scale(257, zero)])
                launcher.close()
                self.launchers.remove(launcher)

    def test_show_command_7_starts_minimised_without_activation(self):
        folder = self.make("a.txt", folder=os.path.join(self.tmp, "files"))
        # The started program would keep a pipe open: the process id comes through a file.
        with open(os.path.join(self.tmp, "pid"), "w+") as out:
            subprocess.run(["wine", PROBE, "start", "7", windows_path(folder), windows_path(EXE)],
                           env=env(), stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.DEVNULL, check=True, timeout=60)
            out.seek(0)
            pid = int(out.read().strip())
        self.addCleanup(wine, "taskkill", "/f", "/pid", str(pid), check=False)

        def started():
            mine = [w for w in dump() if w["pid"] == pid]
            form = next((w for w in mine if w["class"] == "TForm1"), None)
            own = next((w for w in mine if w["class"] == "TApplication"), None)
            return (form, own) if form and own and own["iconic"] else None
        form, own = wait_for(started, what="the minimised start")
        self.assertFalse(form["visible"])
        self.assertEqual(form["owner"], own["hwnd"])
        self.assertTrue(own["visible"])
        # Nothing of the program was activated: neither window is in front, none is active.
        # (Under Wine with openbox the window manager, not the program, decides what is in front,
        # and it does not put a minimised window there even when the program activates it; so
        # this part can pass under Wine where Windows would show the fault. The part that Wine
        # does show: the window is never shown, and its owner is minimised, not restored.)
        self.assertFalse(own["foreground"] or form["foreground"])
        self.assertEqual(own["active"], 0)
        # Restored from the taskbar button, the window shows, in front, focus on the first control.
        wine(PROBE, "post", str(own["hwnd"]), str(WM_SYSCOMMAND), str(SC_RESTORE), "0")
        shown = wait_for(lambda: next((w for w in dump() if w["hwnd"] == form["hwnd"] and
                                       w["visible"] and w["foreground"]), None),
                         what="the restored window")
        kids = sorted((k for k in shown["children"] if k["class"] == "ComboBox"),
                      key=lambda k: k["id"])
        self.assertEqual(shown["focus"], kids[0]["hwnd"])


if __name__ == "__main__":
    unittest.main()
