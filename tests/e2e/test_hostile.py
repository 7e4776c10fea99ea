# SPDX-License-Identifier: MIT
"""The real program on folders a stranger's disk can hold: names of any bytes, a folder the user
may not enter, a folder deleted while on show, and a volume unmounted while it is listed."""
import os
import secrets
import subprocess
import unittest

from handler import HandlerTest
from harness import FILE_LIST_EMPTY, RUN_BUTTON, TITLE, keys_for, wait_for

NAMES = [
    b"caf\xe9.tst", b"\xcf\xf0\xe8\xe2\xe5\xf2.tst", b"\x80\x81 lone.tst", b"new\nline.tst", b"tab\there.tst",
    b"it's \"quoted\".tst", b"$(touch pwned).tst", b"`id`.tst", b"-rf.tst", b"trailing space .tst",
    b"\xe2\x80\xaetxt.exe.tst", b"e\xcc\x81 combining.tst", b"\xf0\x9f\x98\x80 emoji.tst", b"L" * 251 + b".tst",
]


class HostileTest(HandlerTest):

    def test_every_listed_name_opens_with_its_exact_bytes(self):
        folder = os.path.join(self.show, b"names")
        os.makedirs(folder)
        for n in NAMES:
            with open(os.path.join(folder, n), "wb") as f:
                f.write(b"x")
        os.mkfifo(os.path.join(folder, b"fifo"))
        os.symlink(b"loop", os.path.join(folder, b"loop"))
        l = self.start(cwd=folder, env=self.env)
        l.click(*FILE_LIST_EMPTY)
        l.key("Home")
        for i in range(len(NAMES)):
            l.key("Tab", "Return", "shift+Tab")  # "Run", back to the file list
            l.key("Down")
        recs = self.records(len(NAMES))
        self.assertEqual(sorted(r[0][0] for r in recs), sorted(os.path.join(folder, n) for n in NAMES))
        self.assertFalse(os.path.exists(os.path.join(folder, b"pwned")))
        self.assertTrue(l.alive())
        self.assertEqual(l.cwd(), folder)
        self.assertEqual(l.zombies(), [])

    def test_a_folder_the_user_may_not_enter_gives_one_error(self):
        if os.geteuid() != 0:
            self.skipTest("runs the program as another user")
        closed = os.path.join(self.show, b"closed")
        os.makedirs(closed)
        os.chmod(closed, 0o700)  # root's: "nobody" may not enter
        os.chmod(self.show, 0o755)
        os.chmod(self.tmp, 0o755)
        l = self.start(cwd=self.show, env=dict(self.env, HOME=self.tmp), user=65534)
        l.key("Tab")            # the folder list
        l.type("c", "l", "o")   # highlight "closed" by its beginning
        l.key("Return")
        box = l.wait_window(TITLE)[0]
        self.assertEqual(len(l.find(TITLE)), 1)
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        self.assertEqual(l.cwd(), self.show)
        # No second box follows: the next entry, "sub", is entered by the next keys, which a box
        # would take for itself.
        l.key("Down", "Return")
        wait_for(lambda: l.cwd() == os.path.join(self.show, b"sub"), what="the next folder")
        self.assertEqual(l.find(TITLE), [])
        self.assertTrue(l.alive())

    def test_a_folder_deleted_while_on_show(self):
        inner = os.path.join(self.show, b"sub")
        with open(os.path.join(inner, b"gone.tst"), "wb") as f:
            f.write(b"x")
        l = self.start(cwd=inner, env=self.env)
        os.unlink(os.path.join(inner, b"gone.tst"))
        os.rmdir(inner)
        l.click(*RUN_BUTTON)  # nothing selected
        box = l.wait_window(TITLE)[0]
        l.key("Return", wid=box)
        l.key("Tab", "Tab")           # from "Run" round to the folder list, on the current entry
        l.key("Return")               # the current entry: nothing happens
        l.key("Up", "Return")         # up to the parent
        wait_for(lambda: l.cwd() == self.show, what="the parent folder")
        self.assertTrue(l.alive())

    def test_a_volume_unmounted_while_listed_fails_like_an_empty_drive(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to mount")
        # A volume is typed by its own name (its mount point's last component), one no other
        # volume shares, in the test's own folder (the program sees no volume of another
        # program: see harness.own_volumes_only).
        volume = os.fsencode(self.path("v" + secrets.token_hex(8)))
        os.mkdir(volume, 0o755)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "launch-e2e", volume]).returncode != 0:
            self.skipTest("mounting is not allowed here")
        try:
            l = self.start(cwd=self.show, env=self.env)
            # Focus starts on the drive selector: typing a drive's name chooses it.
            typed = keys_for(os.path.basename(volume))
            l.type(*typed)
            wait_for(lambda: l.cwd() == volume, what="the volume")
            l.type(*["BackSpace"] * len(typed))  # empties the search prefix, changes no drive
            l.key("slash")            # back to "/", where the launcher was before
            wait_for(lambda: l.cwd() == self.show, what="the folder on /")
            self.unmount(volume)
            l.key("BackSpace")
            # The volume is the first entry whose name begins like its own: the keys after it would
            # go to the error box that the choice brings up (a space would press its button).
            l.type(*typed[:2])
            box = l.wait_window(TITLE)[0]
            self.assertEqual(len(l.find(TITLE)), 1)
            l.key("Return", wid=box)
            wait_for(lambda: not l.find(TITLE), what="the error box to close")
            self.assertEqual(l.cwd(), self.show)
            # No second box follows: the folder list takes the next keys and enters "sub".
            l.key("Tab", "Down", "Return")
            wait_for(lambda: l.cwd() == os.path.join(self.show, b"sub"), what="the next folder")
            self.assertEqual(l.find(TITLE), [])
            self.assertTrue(l.alive())
        finally:
            subprocess.run(["umount", "-l", volume], stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    unittest.main()
