# SPDX-License-Identifier: MIT
"""The drive selector's arrow steps on the real program: each step enters that volume, one that
cannot be entered is reported and passed, with the drop-down closed and open."""
import os
import random
import string
import subprocess
import time
import unittest

from harness import TITLE, LauncherTest, keys_for, wait_for


class VolumesTest(LauncherTest):
    """A test's own tmpfs volumes, one a name, under its temporary folder; each is unmounted at
    the end, and take_away() ends one while the program runs."""
    names = ()

    def setUp(self):
        super().setUp()
        if os.geteuid() != 0:
            self.skipTest("needs root to mount volumes")
        self.volumes = [self.path(n) for n in self.names]
        self.mounted = []
        for v in self.volumes:
            os.mkdir(v)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "launch-selector", v], check=True)
            self.mounted.append(v)

    def tearDown(self):
        for v in self.mounted:
            subprocess.run(["umount", "-l", v], check=False)
        super().tearDown()

    def take_away(self, volume):
        self.unmount(volume)
        self.mounted.remove(volume)

    def boxes(self, l):
        """The error boxes up (the open drop-down carries the title too, but is no dialog)."""
        return [w for w in l.find(TITLE)
                if "DIALOG" in l.display.run("xprop", "-id", w, "_NET_WM_WINDOW_TYPE")]


class SelectorTest(VolumesTest):
    # Three volumes side by side in the selector; the middle one goes away after start-up.
    names = ("a", "b", "c")

    def kill_middle(self):
        self.take_away(self.volumes[1])

    def answer_box(self, l):
        box = wait_for(lambda: self.boxes(l), what="an error box")
        self.assertEqual(len(box), 1)
        l.key("Return", wid=box[0])
        wait_for(lambda: not self.boxes(l), what="the error box to close")
        l.activate(l.window)

    def cwd_is(self, l, folder):
        wait_for(lambda: l.cwd() == os.fsencode(folder), what="the process in " + folder)

    def pass_the_dead_volume(self, l, step):
        """Steps from a (on show) onto the dead b, answers its one error box, steps on to c."""
        step()
        self.answer_box(l)
        self.assertEqual(l.cwd(), os.fsencode(self.volumes[0]))  # still on the folder on show
        step()
        self.cwd_is(l, self.volumes[2])
        self.assertEqual(self.boxes(l), [])

    def test_closed_selector_steps_past_a_volume_that_cannot_be_entered(self):
        l = self.start(cwd=self.volumes[0])  # the selector has the focus
        self.kill_middle()
        self.pass_the_dead_volume(l, lambda: l.key("Down"))
        l.key("Up")  # back onto the dead one: tried again, reported again
        self.answer_box(l)
        self.assertEqual(l.cwd(), os.fsencode(self.volumes[2]))
        self.assertTrue(l.alive())

    def test_open_selector_enters_each_volume_on_the_way(self):
        l = self.start(cwd=self.volumes[0])
        self.kill_middle()
        # The error box closes the drop-down, as losing the focus does; it is opened again.
        self.pass_the_dead_volume(l, lambda: l.key("alt+Down", "Down"))
        l.key("Up")  # still open: over the dead one, reported, to a
        self.answer_box(l)
        l.key("alt+Down", "Up")
        self.cwd_is(l, self.volumes[0])
        l.key("Return")  # closes it on a, which is on show: nothing more happens
        l.key("Down")    # closed now: onto the dead one, one box and only that one
        self.answer_box(l)
        self.assertEqual(l.cwd(), os.fsencode(self.volumes[0]))
        self.assertTrue(l.alive())

class TypedNameTest(VolumesTest):
    """Typing a volume's own name in the drive selector: the volume named is entered, and no
    other on the way, though every entry begins with "/"."""

    def setUp(self):
        # Names that no volume of this machine begins with, and that do not begin alike.
        tag = "".join(random.choice(string.ascii_lowercase) for _ in range(6))
        self.names = ("qx" + tag + "gone", "zy" + tag + "here")
        super().setUp()

    def test_a_volume_typed_by_its_name_is_entered_and_a_gone_one_reports_over_the_window(self):
        start = self.path("start")
        os.mkdir(start)
        l = self.start(cwd=start)  # the selector has the focus
        gone, here = self.volumes
        self.take_away(gone)
        l.type(*keys_for(self.names[1].upper()))
        wait_for(lambda: l.cwd() == os.fsencode(here), what="the volume typed")
        self.assertEqual(self.boxes(l), [])  # no other volume was tried on the way
        # The gone one, typed by its name, is tried and reported in a box kept over the window.
        time.sleep(0.6)  # a new prefix
        l.type(*keys_for(self.names[0][:3]))
        box = wait_for(lambda: self.boxes(l), what="the error box")[0]
        transient = l.display.run("xprop", "-id", box, "WM_TRANSIENT_FOR")
        self.assertEqual(int(transient.split("#")[-1].strip(), 16), int(l.window), transient)
        l.key("Return", wid=box)
        wait_for(lambda: not self.boxes(l), what="the error box to close")
        self.assertEqual(l.cwd(), os.fsencode(here))


if __name__ == "__main__":
    unittest.main()
