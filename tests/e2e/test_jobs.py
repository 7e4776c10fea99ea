# SPDX-License-Identifier: MIT
"""The real program's calls on volumes as jobs under a deadline on progress: Run on a volume that
has gone silent, a folder that lists slowly but steadily, a volume given up on that answers late
while another is read, a folder replaced under its name while on show, memory running out
while a folder is read, and a program that dies while its worker reads."""
import os
import signal
import subprocess
import time
import unittest

from handler import HandlerTest
from harness import CLOSE_CAPTION, RUN_BUTTON, TITLE, ask_to_close, wait_for
from test_frozen import VolumeBase, children


def sanitized():
    with open(os.environ["LAUNCH_BIN"], "rb") as f:
        return b"__asan_init" in f.read()


def running(pid):
    """Whether the process is there and has not ended (an unreaped one has)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def worker_holding(pid, folder):
    """A worker of the launcher with `folder` open: the read of it is under way."""
    for child in children(pid):
        try:
            for fd in os.listdir("/proc/%d/fd" % child):
                if os.readlink("/proc/%d/fd/%s" % (child, fd)) == folder:
                    return True
        except OSError:
            pass
    return False


class JobTest(VolumeBase):
    def enter_volume(self, l, name, point):
        self.enter_subfolder(l, name)
        wait_for(lambda: l.cwd() == os.fsencode(point), timeout=30, what="the volume " + name)

    def enter_next(self, l, name):
        """A subfolder, with the folder list already focused."""
        time.sleep(0.6)                   # a fresh search prefix
        l.key(*[c for c in name[:4]])
        l.key("Return")

    def select_file(self, l, letter):
        time.sleep(0.6)                   # a fresh search prefix
        l.key("Tab")                      # folder list -> file list
        l.key(letter)

    def test_run_on_a_silent_volume_waits_with_the_window_alive_then_fails_once(self):
        volume, flag = self.mount("volume", dead="later")
        l = self.start()
        start = l.cwd()
        self.enter_volume(l, "volume", volume)
        self.select_file(l, "p")          # program.sh
        open(flag, "w").close()           # the server goes silent
        l.click(*RUN_BUTTON)
        # The window answers a close request while Run waits; No keeps the program.
        question = ask_to_close(l)
        l.key("alt+n", wid=question)
        wait_for(lambda: not l.find(CLOSE_CAPTION), what="the question to close")
        box = l.wait_window(TITLE, timeout=20)[0]
        self.assertEqual(len(l.find(TITLE)), 1)
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        self.assertTrue(l.alive())
        self.assertEqual(l.cwd(), os.fsencode(volume))
        # Again: the worker of the first is still stuck, so the volume is refused at once.
        l.click(*RUN_BUTTON)
        box = l.wait_window(TITLE, timeout=20)[0]
        self.assertEqual(len(l.find(TITLE)), 1)
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        self.assertTrue(l.alive())
        del start

    def test_yes_ends_the_program_at_once_while_run_waits_on_a_silent_volume(self):
        if sanitized():
            # Its leak report at exit looks up the symbolizer relative to the current folder too,
            # and that is the silent volume here: the report, not the program, waits on it.
            self.skipTest("build: a sanitizer build's exit report waits on the silent current folder")
        volume, flag = self.mount("volume", dead="later")
        l = self.start()
        self.enter_volume(l, "volume", volume)
        self.select_file(l, "p")
        open(flag, "w").close()
        l.click(*RUN_BUTTON)
        question = ask_to_close(l)
        asked = time.monotonic()
        l.key("alt+y", wid=question)
        self.assertEqual(l.proc.wait(10), 0)
        self.assertLess(time.monotonic() - asked, 2.0)

    def test_a_slow_but_live_folder_of_20000_names_opens(self):
        volume, _ = self.mount("volume", delay_ms=0, extra=["--many=20000", "--names-per-s=2000"])
        l = self.start()
        self.enter_volume(l, "volume", volume)
        many = os.fsencode(os.path.join(volume, "many"))
        began = time.monotonic()
        self.enter_next(l, "many")
        wait_for(lambda: l.cwd() == many or l.find(TITLE), timeout=60, what="the slow folder")
        self.assertEqual(l.find(TITLE), [])
        self.assertEqual(l.cwd(), many)
        # It took longer than the deadline: the deadline is on progress, not on the whole read.
        self.assertGreater(time.monotonic() - began, 6.0)

    def test_a_volume_answering_late_while_another_is_read(self):
        first, flag = self.mount("avolume", dead="later")
        second, _ = self.mount("bvolume", delay_ms=100,
                               extra=["--many=20000", "--names-per-s=2000"])
        said = self.path("stderr")        # what the program says, read at the end
        kept = os.environ.get("LAUNCH_STDERR")
        os.environ["LAUNCH_STDERR"] = said
        try:
            l = self.start()
        finally:
            if kept is None:
                del os.environ["LAUNCH_STDERR"]
            else:
                os.environ["LAUNCH_STDERR"] = kept
        start = l.cwd()
        open(flag, "w").close()           # the first is silent
        self.enter_subfolder(l, "avolume")
        box = l.wait_window(TITLE, timeout=20)[0]
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        self.assertEqual(l.cwd(), start)
        self.enter_next(l, "bvolume")
        wait_for(lambda: l.cwd() == os.fsencode(second), timeout=30, what="the second volume")
        many = os.path.join(second, "many")
        self.enter_next(l, "many")
        wait_for(lambda: worker_holding(l.proc.pid, many), timeout=20, what="the slow read")
        os.unlink(flag)                   # the first answers now, in the middle of that read
        wait_for(lambda: l.cwd() == os.fsencode(many) or l.find(TITLE), timeout=60,
                 what="the slow folder")
        self.assertEqual(l.find(TITLE), [])
        # The late worker entered the first volume when it finished; once it is collected the
        # process is back in the folder on show.
        wait_for(lambda: len(children(l.proc.pid)) <= 1 and l.cwd() == os.fsencode(many),
                 timeout=20, what="the late worker collected")
        self.assertEqual(l.find(TITLE), [])
        l.stop()
        with open(said, "rb") as f:
            self.assertNotIn(b"QSocketNotifier", f.read())  # no notifier left on a closed socket

    def test_a_worker_ends_when_its_program_dies_while_it_reads(self):
        volume, _ = self.mount("volume", extra=["--many=1000000", "--names-per-s=200000"])
        l = self.start()
        self.enter_volume(l, "volume", volume)
        many = os.path.join(volume, "many")
        self.enter_next(l, "many")
        wait_for(lambda: worker_holding(l.proc.pid, many), timeout=20, what="the read")
        workers = children(l.proc.pid)
        # Stopped, the program takes no more names: the worker has soon given it all the room
        # it may. Then the program dies.
        os.kill(l.proc.pid, signal.SIGSTOP)
        time.sleep(1)
        os.kill(l.proc.pid, signal.SIGKILL)
        l.proc.wait(10)
        wait_for(lambda: not any(running(w) for w in workers), timeout=20,
                 what="the worker to end")

    def test_memory_running_out_while_a_folder_is_read(self):
        if sanitized():
            self.skipTest("build: a sanitizer build cannot run under an address-space limit")
        volume, _ = self.mount("volume", extra=["--many=1000000"])
        l = self.start()
        self.enter_volume(l, "volume", volume)
        with open("/proc/%d/status" % l.proc.pid) as f:
            vm = next(int(line.split()[1]) for line in f if line.startswith("VmSize:"))
        # Room for drawing and the box, not for a million names and their sort keys.
        subprocess.run(["prlimit", "--pid", str(l.proc.pid), "--as=%d:" % ((vm + 8 * 1024) * 1024)],
                       check=True)
        self.enter_next(l, "many")
        box = l.wait_window(TITLE, timeout=60)[0]
        # Reported once: a second box would still be up once this one is closed, or once the
        # worker has since been collected (checked below).
        l.key("Return", wid=box)
        wait_for(lambda: not l.find(TITLE), what="the error box to close")
        self.assertTrue(l.alive())
        wait_for(lambda: len(children(l.proc.pid)) <= 1, what="the given up worker to end")
        self.assertEqual(l.cwd(), os.fsencode(volume))
        self.assertEqual(l.find(TITLE), [])
        # With memory again, the same folder opens.
        subprocess.run(["prlimit", "--pid", str(l.proc.pid), "--as=unlimited:"], check=True)
        l.key("Return")
        wait_for(lambda: l.cwd() == os.fsencode(os.path.join(volume, "many")), timeout=60,
                 what="the big folder")


class RepointedTest(HandlerTest):
    def test_run_never_starts_a_file_of_the_folder_now_named_so(self):
        other = self.path("other")
        os.mkdir(other)
        with open(os.path.join(other, "d-program.sh"), "w") as f:
            f.write('#!/bin/sh\necho other >> "$RECORD_LOG.other"\n')
        os.chmod(os.path.join(other, "d-program.sh"), 0o755)
        l = self.start(cwd=self.show, env=self.env)
        self.select(l, "d")
        os.rename(self.show, self.show + b".old")
        os.symlink(other, self.show)
        l.click(*RUN_BUTTON)
        box = l.wait_window("d-program.sh")[0]
        self.assertFalse(os.path.exists(self.log + ".other"))
        self.assertFalse(os.path.exists(self.log + ".programs"))
        l.key("Return", wid=box)
        self.assertTrue(l.alive())
        self.assertEqual(l.cwd(), os.path.realpath(self.show + b".old"))


if __name__ == "__main__":
    unittest.main()
