# SPDX-License-Identifier: MIT
"""Drive letters made for the test in the prefix (a link in dosdevices, the type under
HKLM\\Software\\Wine\\Drives, a .windows-label file for the label, the wineserver restarted), and
what the drive selector and the folder list do with them."""
import os
import shutil
import tempfile
import unittest

import harness
from harness import LauncherTest, wait_for, wine

DRIVES = {  # letter: (type, label or None, target below the test tree, or a fixed link)
    "f": ("floppy", None, "floppy"),
    "m": ("cdrom", "DISC", "disc"),
    "n": ("network", None, None),  # links to unc/server/share
    "q": ("cdrom", None, "missing"),  # the target does not exist
    "r": ("ramdisk", "RAM", "ram"),
}


def drive_box_when(launcher, ready, what):
    """The drive selector's state, once `ready` holds for it."""
    def state():
        box = launcher.control(0)
        return box if ready(box) else None
    return wait_for(state, what=what)


class DrivesTest(LauncherTest):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.mkdtemp(prefix="launch-drives-")
        dosdevices = os.path.join(harness.env()["WINEPREFIX"], "dosdevices")
        cls.links = []
        os.makedirs(os.path.join(dosdevices, "unc", "server", "share"), exist_ok=True)
        for letter, (kind, label, target) in DRIVES.items():
            link = os.path.join(dosdevices, letter + ":")
            if target is None:
                os.symlink("unc/server/share", link)
            else:
                path = os.path.join(cls.tree, target)
                if target != "missing":
                    os.makedirs(path)
                    with open(os.path.join(path, target + ".txt"), "w") as f:
                        f.write("x")
                if label:
                    with open(os.path.join(path, ".windows-label"), "w") as f:
                        f.write(label + "\n")
                os.symlink(path, link)
            cls.links.append(link)
            wine("reg", "add", "HKLM\\Software\\Wine\\Drives", "/v", letter + ":", "/d", kind, "/f")
        harness.restart_wine()

    @classmethod
    def tearDownClass(cls):
        for link in cls.links:
            os.remove(link)
        for letter in DRIVES:
            wine("reg", "delete", "HKLM\\Software\\Wine\\Drives", "/v", letter + ":", "/f", check=False)
        harness.restart_wine()
        shutil.rmtree(cls.tree, ignore_errors=True)

    def test_drive_entries_by_type(self):
        launcher = self.start(self.make("a.txt"))
        # The window shows with the letters; the drives' facts fill the entries as they come.
        texts = ("f:", "m: [disc]", "n: \\\\server\\share", "q: []", "r: [ram]", "z: []")
        items = drive_box_when(launcher, lambda box: all(t in box["items"] for t in texts),
                               "the drives' facts")["items"]
        self.assertEqual([t[0] for t in items], sorted(t[0] for t in items))

    def test_the_opened_list_shows_every_drive_in_whole_rows(self):
        launcher = self.start(self.make("a.txt"))
        drives = drive_box_when(launcher, lambda box: all(
            any(t[:2] == letter + ":" for t in box["items"]) for letter in DRIVES), "the drives")
        launcher.key("F4")
        shown = wait_for(lambda: launcher.find(cls="ComboLBox", visible=True), what="the open list")
        # Below the selection field, as wide, each entry a whole row: none scrolled away, none cut.
        self.assertEqual(shown["client"][1], len(drives["items"]) * drives["row"])
        self.assertGreaterEqual(shown["rect"][1], launcher.state()["rect"][1] + drives["rect"][3])
        launcher.key("Escape")
        wait_for(lambda: not launcher.find(cls="ComboLBox", visible=True), what="the list to close")

    def test_choosing_drives_and_a_drive_that_cannot_be_entered(self):
        folder = self.make("start.txt")
        launcher = self.start(folder)
        # Typing a drive's letter goes to that drive, at once after the window shows (its entry
        # may not have its facts yet); its folder list is drawn in lower case (the volume does
        # not preserve case) and its files are listed.
        launcher.key("m")
        wait_for(lambda: launcher.control(2)["items"] == ["disc.txt"], what="drive m:'s files")
        self.assertEqual(launcher.control(1)["items"][0], "m:\\")
        # A drive whose target is missing: one error box owned by the application, the
        # selector on that drive, the lists on the folder on show.
        launcher.key("q")
        box = wait_for(lambda: launcher.boxes(), what="the error box")[0]
        self.assertEqual(box["text"], "launch")  # the title: launch.exe
        self.assertTrue(launcher.box_text(box).endswith("."), launcher.box_text(box))
        state = launcher.state()
        q = next(i for i, t in enumerate(launcher.control(0, state)["items"]) if t[:2] == "q:")
        self.assertEqual(launcher.control(0, state)["selected"], q)
        self.assertEqual(launcher.control(2, state)["items"], ["disc.txt"])
        launcher.press_box_button(box, harness.IDOK)
        wait_for(lambda: not launcher.boxes(), what="the error box to close")
        # Choosing the same drive again in the opened list tries again.
        launcher.key("F4")
        launcher.key("Return")
        box = wait_for(lambda: launcher.boxes(), what="the error box of the retry")[0]
        launcher.press_box_button(box, harness.IDOK)
        wait_for(lambda: not launcher.boxes(), what="the second error box to close")
        self.assertEqual(launcher.control(2)["items"], ["disc.txt"])
        # Stepping on with the arrow key enters the next drive.
        launcher.key("Down")
        wait_for(lambda: launcher.control(2)["items"] == ["ram.txt"], what="drive r:'s files")
        # Back on the drive of the start folder: its current folder, the start folder.
        launcher.key("z")
        wait_for(lambda: launcher.control(2)["items"] == ["start.txt"], what="the start folder")


if __name__ == "__main__":
    unittest.main()
