# SPDX-License-Identifier: MIT
"""Seeded random use of the real program under Xvfb, on a hostile tree, as the user "nobody":
clicks, double-clicks and keys across the four controls and the message boxes, with opened
files going to a recording handler. After every step: the process is alive (or ended with code
0 after a Yes to the close question, and is started again), its folder exists, no child is left
a zombie, and its memory stays bounded. Files are only opened while the folder on show lies in
the tree, so nothing of the machine's own is ever started. A failure names the seed and the
step; LAUNCH_SEED=<seed> replays it."""
import os
import random
import time
import unittest

from handler import HandlerTest
from harness import CLOSE_CAPTION, RUN_BUTTON, wait_for
from test_hostile import NAMES

STEPS = int(os.environ.get("LAUNCH_STEPS", "150"))
NOBODY = 65534


class RandomTest(HandlerTest):
    def build_tree(self):
        tree = os.path.join(self.show, b"tree")
        for sub in (b"names", b"special", b"closed", b"doomed", b"many"):
            os.makedirs(os.path.join(tree, sub))
        for n in NAMES:
            with open(os.path.join(tree, b"names", n), "wb") as f:
                f.write(b"x")
            os.makedirs(os.path.join(tree, b"names", b"dir " + n[:40]))
        os.mkfifo(os.path.join(tree, b"special", b"fifo"))
        os.symlink(b"loop", os.path.join(tree, b"special", b"loop"))
        os.symlink(b"../names", os.path.join(tree, b"special", b"up"))
        for i in range(3000):
            with open(os.path.join(tree, b"many", b"item %d.tst" % i), "wb"):
                pass
        os.chmod(os.path.join(tree, b"closed"), 0o700)
        for root, dirs, _ in os.walk(self.tmp):
            for d in dirs:
                if d != b"closed" and d != "closed":
                    os.chmod(os.path.join(root, d), 0o777)
        os.chmod(self.tmp, 0o777)
        return tree

    @staticmethod
    def unmounted(l):
        """Whether the process's folder lies on a volume that is no longer mounted: another run
        lazily unmounted a volume that the drive selector led into, and the folder has no path."""
        dev = os.stat("/proc/%d/cwd" % l.proc.pid).st_dev
        with open("/proc/self/mountinfo") as f:
            return not any(os.makedev(*map(int, line.split()[2].split(":"))) == dev for line in f)

    def test_random_use(self):
        if os.geteuid() != 0:
            self.skipTest("runs the program as the unprivileged user nobody")
        seed = int(os.environ.get("LAUNCH_SEED", str(random.randrange(1 << 30))))
        print("\nrandom use of the real program: seed %d (replay with LAUNCH_SEED=%d), %d steps" % (seed, seed, STEPS))
        rng = random.Random(seed)
        tree = self.build_tree()
        env = dict(self.env, HOME=self.tmp)
        l = self.start(cwd=os.path.join(tree, b"names"), env=env, user=NOBODY)
        opened = 0
        for step in range(STEPS):
            where = "seed %d, step %d" % (seed, step)
            if os.environ.get("LAUNCH_TRACE"):
                print(where, time.monotonic(), flush=True)
            in_tree = l.cwd().startswith(tree)
            action = rng.randrange(9)
            if action == 0:
                l.key(rng.choice(["Tab", "shift+Tab"]))
            elif action in (1, 2):
                l.key(rng.choice(["Up", "Down", "Home", "End", "Prior", "Next", "Return", "BackSpace",
                                  "a", "d", "i", "m", "n", "slash", "dollar", "Escape"]))
            elif action == 3:  # the folder list: a click, or a double-click that enters
                l.click(rng.randrange(12, 190), rng.randrange(36, 166), repeat=rng.choice([1, 2]))
            elif action == 4:  # the file list: a click selects
                l.click(rng.randrange(230, 570), rng.randrange(12, 166))
            elif action in (5, 6) and in_tree:  # open: a double-click in the file list or "Run"
                if rng.randrange(2):
                    l.click(rng.randrange(230, 570), rng.randrange(12, 166), repeat=2)
                else:
                    l.click(*RUN_BUTTON)
                opened += 1
            elif action == 7:
                l.key("alt+F4", wid=l.window)
            elif action == 8:  # the folder on show may be the one that goes away
                doomed = os.path.join(tree, b"doomed")
                if os.path.isdir(doomed):
                    os.rename(doomed, doomed + b"-moved") if rng.randrange(2) else os.rmdir(doomed)
                else:
                    os.makedirs(doomed)
                    os.chmod(doomed, 0o777)
            # Answer whatever boxes came up.
            time.sleep(0.2)
            for _ in range(5):
                boxes = [w for w in l.display.run("xdotool", "search", "--onlyvisible", "--pid", str(l.proc.pid),
                                                  "--name", "").split() if w != l.window]
                boxes = [w for w in boxes if "DIALOG" in l.display.run("xprop", "-id", w, "_NET_WM_WINDOW_TYPE")]
                if not boxes:
                    break
                for box in boxes:
                    if l.display.run("xdotool", "getwindowname", box).strip() == CLOSE_CAPTION:
                        answer = rng.choice(["alt+y", "alt+n", "alt+n"])
                        l.key(answer, wid=box)
                        if answer == "alt+y":  # Yes ends the program, in its own time
                            self.assertEqual(l.proc.wait(30), 0, where)
                            break
                    else:
                        l.key("Return", wid=box)
                if not l.alive():
                    break
            if not l.alive():
                self.assertEqual(l.proc.wait(10), 0, where)  # a Yes: start afresh
                l = self.start(cwd=os.path.join(tree, b"names"), env=env, user=NOBODY)
                continue
            self.assertEqual(l.zombies(), [], where)
            with open("/proc/%d/statm" % l.proc.pid) as f:
                resident = int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
            self.assertLess(resident, 1 << 30, where)
            cwd = l.cwd()
            self.assertTrue(os.path.isdir(cwd) or cwd.endswith(b" (deleted)") or self.unmounted(l), where)

        # Whatever reached the handler is a file of the tree, by its exact bytes. The handlers
        # have written their records once they have ended.
        l.wait_children_reaped(30.0)
        if os.path.exists(self.log):
            for args, _ in self.records(0):
                self.assertTrue(args[0].startswith(tree) and os.path.exists(args[0]) or b"doomed" in args[0],
                                args[0])
        print("random use of the real program: %d opens tried" % opened)


if __name__ == "__main__":
    unittest.main()
