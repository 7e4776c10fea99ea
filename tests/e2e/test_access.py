# SPDX-License-Identifier: MIT
"""The real program as assistive tools hear it, on a real AT-SPI bus of the test's own: a D-Bus
session, the accessibility bus and its registry, and the program with accessibility on. Also what
the boxes the program shows say, read from the same bus, in each language they are offered in."""
import os
import random
import re
import select
import signal
import shutil
import string
import subprocess
import time
import unittest

from harness import FILE_LIST_EMPTY, RUN_BUTTON, LauncherTest, keys_for, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def _atspi():
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        return Atspi
    except (ImportError, ValueError) as e:
        return e


class AccessBus:
    """A D-Bus session with the accessibility bus launched on it. Its address goes into this
    process's environment, so that the client library and the program find this bus alone."""

    def __init__(self):
        r, w = os.pipe()
        self.session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % w],
                                        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        address = b""
        with os.fdopen(r, "rb", buffering=0) as pipe:
            while not address.endswith(b"\n"):
                ready, _, _ = select.select([pipe], [], [], 20)
                chunk = pipe.read(512) if ready else b""
                if not chunk:
                    break
                address += chunk
        if not address.strip():
            self.session.kill()
            raise AssertionError("dbus-daemon gave no address")
        self.address = address.strip().decode()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        # The client library would take the bus from an X display's root window first.
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        os.environ.pop("DISPLAY", None)
        # In a session of its own, so that the accessibility bus and the registry it starts end
        # with it.
        self.launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=dict(os.environ),
                                         start_new_session=True, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)

    def close(self):
        try:
            os.killpg(self.launcher.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.launcher.wait(10)
        self.session.terminate()
        self.session.wait(10)


BUS = None  # one bus for the file: the client library stays on the first bus it finds


def setUpModule():
    global BUS
    if not os.access(BUS_LAUNCHER, os.X_OK):
        raise unittest.SkipTest("no AT-SPI bus launcher (at-spi2-core)")
    BUS = AccessBus()


def tearDownModule():
    if BUS:
        BUS.close()


class AccessTest(LauncherTest):
    @classmethod
    def setUpClass(cls):
        atspi = _atspi()
        if isinstance(atspi, Exception):
            raise unittest.SkipTest("no GObject bindings of Atspi (python3-gi, gir1.2-atspi-2.0): %s" % atspi)
        cls.Atspi = atspi
        from gi.repository import GLib
        cls.GLib = GLib
        cls.bus = BUS
        super().setUpClass()

    def start(self, cwd=None, env=None, binary=None, user=None):
        env = dict(env or {}, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   DBUS_SESSION_BUS_ADDRESS=self.bus.address)
        return super().start(cwd, env, binary, user)

    # ---- reading the tree

    def app(self, l):
        """The program's accessible application, once it is on the bus with its window."""
        def find():
            desktop = self.Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                a = desktop.get_child_at_index(i)
                try:
                    if a is not None and a.get_process_id() == l.proc.pid and a.get_child_count() > 0:
                        return a
                except Exception:
                    continue
            return None
        return wait_for(find, timeout=20, what="the program on the accessibility bus")

    def fresh(self, node):
        node.clear_cache()
        return node

    def children(self, node):
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]

    def find(self, node, role, name=None, depth=8):
        """Every descendant of `node` with the role (and the name, when given)."""
        found = []
        for c in self.children(node):
            if c is None:
                continue
            if c.get_role_name() == role and (name is None or c.get_name() == name):
                found.append(c)
            if depth > 0:
                found += self.find(c, role, name, depth - 1)
        return found

    def states(self, node):
        return {s.value_nick for s in node.get_state_set().get_states()}

    def focus_events(self):
        """Listens for what the tools are told gains the focus, until the test ends. Returns a
        function that gives (role, name) of each so far, oldest first."""
        told = []
        def heard(event):
            if event.detail1:
                try:
                    told.append((event.source.get_role_name(), event.source.get_name()))
                except Exception:
                    told.append(("gone", ""))
        listener = self.Atspi.EventListener.new(heard)
        listener.register("object:state-changed:focused")
        self.addCleanup(listener.deregister, "object:state-changed:focused")
        context = self.GLib.MainContext.default()
        def so_far():
            while context.pending():
                context.iteration(False)
            return told
        return so_far

    def window(self, l, name):
        """The program's top-level window with this name."""
        app = self.app(l)
        try:
            return wait_for(lambda: [w for w in self.children(self.fresh(app)) if w.get_name() == name],
                            what="the accessible window " + name)[0]
        except AssertionError:
            raise AssertionError("no accessible window %r among %r" % (name, [w.get_name() for w in self.children(self.fresh(app))]))

    def main(self, l):
        return self.window(l, "Я ФышЛЕМ")

    def selector(self, l):
        return self.find(self.fresh(self.main(l)), "combo box")[0]

    def lists(self, l):
        main = self.fresh(self.main(l))
        return {lst.get_name(): lst for lst in self.find(main, "list", depth=1)}


class ControlsTest(AccessTest):
    def mount(self, name):
        path = self.path(name)
        os.mkdir(path)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "launch-access", path], check=True)
        # Cleanups run after tearDown, last first: once it is unmounted, the test's folder (which
        # tearDown could not remove while the volume was in it) goes too.
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.addCleanup(subprocess.run, ["umount", "-l", path], check=False)
        return path

    def test_the_drive_selector_tells_its_entry_and_the_focus_stays_where_the_keys_go(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to mount a volume of its own")
        # A name no volume of this machine starts with.
        name = "zq" + "".join(random.choice(string.ascii_lowercase) for _ in range(8))
        volume = self.mount(name)
        start = self.path("start")
        os.makedirs(os.path.join(start, "sub"))
        l = self.start(cwd=start)  # the selector has the keyboard focus
        selector = self.selector(l)
        self.assertIn("focused", self.states(selector))
        entry = selector.get_name()
        self.assertTrue(entry.startswith("/"), entry)
        text = selector.get_text_iface()
        self.assertEqual(text.get_text(0, -1), entry)
        entries = [c.get_name() for c in self.children(selector)]
        self.assertIn(entry, entries)
        self.assertIn(volume + ": []", entries)
        self.assertEqual(self.lists(l)["Folders"].get_name(), "Folders")

        # Typing the volume's own name enters it; the selector tells the new entry, and keeps the
        # focus: no folder-list row says it has it, nor is told to assistive tools as having it.
        told = self.focus_events()
        l.type(*keys_for(name))
        wait_for(lambda: l.cwd() == os.fsencode(volume), what="the typed volume to be entered")
        wait_for(lambda: self.fresh(selector).get_name() == volume + ": []", what="the selector's new name")
        self.assertEqual(selector.get_text_iface().get_text(0, -1), volume + ": []")
        self.assertIn("focused", self.states(self.fresh(selector)))
        folders = self.fresh(self.lists(l)["Folders"])
        rows = self.children(folders)
        self.assertEqual(rows[-1].get_name(), name)
        for row in rows:
            self.assertNotIn("focused", self.states(row), row.get_name())
        for row in self.children(self.fresh(selector)):
            self.assertNotIn("focused", self.states(row), row.get_name())
        # In the folder list the current row has the focus; the tools hear of it, and of nothing
        # else before it.
        l.key("Tab")
        wait_for(lambda: "focused" in self.states(self.fresh(self.children(folders)[-1])),
                 what="the folder list's current row to have the focus")
        self.assertNotIn("focused", self.states(self.fresh(selector)))
        wait_for(lambda: any(e[1] in (name, "Folders") for e in told()), what="the focus event of the folder list")
        focus_events = told()
        first = next(i for i, e in enumerate(focus_events) if e[1] in (name, "Folders"))
        self.assertEqual([e for e in focus_events[:first] if e[0] == "list item"], [], focus_events)

    def test_the_rows_the_keys_move_to_are_told_as_focused(self):
        start = self.path("files")
        os.makedirs(start)
        for name in ("alpha", "beta", "gamma"):
            open(os.path.join(start, name), "wb").close()
        l = self.start(cwd=start)
        files = self.lists(l)["Files"]
        so_far = self.focus_events()
        l.key("Tab", "Tab")  # the file list, nothing selected
        wait_for(lambda: "focused" in self.states(self.fresh(files)), what="the file list to have the focus")
        for row in ("alpha", "beta", "gamma"):
            l.key("Down")
            wait_for(lambda: ("list item", row) in so_far(), what="the focus on %s to be told" % row)
        l.key("Up")
        wait_for(lambda: so_far()[-1] == ("list item", "beta"), what="the focus back on beta to be told")

    def test_folder_rows_tell_what_they_stand_for(self):
        start = self.path("a", "b")
        for sub in ("one", "two"):
            os.makedirs(os.path.join(start, sub))
        l = self.start(cwd=start)
        folders = self.lists(l)["Folders"]
        rows = self.children(folders)
        parts = os.path.realpath(start).strip("/").split("/")
        self.assertEqual([r.get_name() for r in rows], ["/"] + parts + ["one", "two"])
        kinds = [r.get_description() for r in rows]
        self.assertEqual(kinds, ["path entry"] * len(parts) + ["current folder", "subfolder", "subfolder"])
        # Open folders (the path and the current one) and closed ones (the subfolders).
        for r in rows[:-2]:
            self.assertIn("expanded", self.states(r))
        for r in rows[-2:]:
            self.assertIn("collapsed", self.states(r))
        self.assertIn("selected", self.states(rows[-3]))


# The languages the boxes are tried in: each with the start of the program's own words for a file
# named "bad", and whether GLib's reason is expected in English. Swedish has no base catalogue of
# Qt's, so the program's words stay English, and GLib's reason follows them.
LANGUAGES = [
    ("en_US.UTF-8", 'Could not open "bad".', True),
    ("ru_RU.UTF-8", "Не удалось открыть «bad».", False),
    ("de_DE.UTF-8", "„bad“ konnte nicht geöffnet werden.", False),
    ("sv_SE.UTF-8", 'Could not open "bad".', True),
]
MISSING = {
    "en_US.UTF-8": 'The interpreter "/nonexistent/interpreter" named on its first line does not exist.',
    "ru_RU.UTF-8": "Интерпретатор «/nonexistent/interpreter», названный в первой строке, не существует.",
    "de_DE.UTF-8": "Der in der ersten Zeile genannte Interpreter „/nonexistent/interpreter“ existiert nicht.",
    "sv_SE.UTF-8": 'The interpreter "/nonexistent/interpreter" named on its first line does not exist.',
}


def _have_locale(name):
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    return name.lower().replace("utf-8", "utf8") in out


def _make_locale(name):
    """Generates a locale the machine lacks (root only), as locale-gen would."""
    if _have_locale(name) or os.geteuid() != 0:
        return _have_locale(name)
    lang, charset = name.split(".")
    subprocess.run(["localedef", "-i", lang, "-c", "-f", charset, "-A", "/usr/share/locale/locale.alias", name],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return _have_locale(name)


class BoxesTest(AccessTest):
    def box_text(self, l, caption):
        """The text of the box with this caption, as the bus tells it."""
        l.wait_window(caption)
        box = self.window(l, caption)
        labels = wait_for(lambda: [a.get_name() for a in self.find(self.fresh(box), "label") if a.get_name()],
                          what="the box's text")
        return max(labels, key=len)

    def open_file(self, l, name):
        time.sleep(0.6)  # a new search prefix
        l.click(*FILE_LIST_EMPTY)
        l.type(*keys_for(name))
        l.click(*RUN_BUTTON)

    def test_the_open_failure_is_in_one_language(self):
        folder = self.path("files")
        os.makedirs(folder)
        # A program the kernel refuses to start while it is open for writing (GLib's reason:
        # "Text file busy", in the language of the messages).
        bad = os.path.join(folder, "bad")
        busy = open(bad, "wb")
        self.addCleanup(busy.close)
        busy.write(b"#!/bin/sh\n")
        busy.flush()
        script = os.path.join(folder, "script")
        with open(script, "w") as f:
            f.write("#!/nonexistent/interpreter\necho\n")
        os.chmod(bad, 0o755)
        os.chmod(script, 0o755)
        for locale, words, english in LANGUAGES:
            with self.subTest(locale=locale):
                if not _make_locale(locale):
                    self.skipTest("the locale %s is not installed and cannot be made here" % locale)
                env = {"LANG": locale, "LC_ALL": locale, "LANGUAGE": ""}
                l = self.start(cwd=folder, env=env)
                self.open_file(l, "bad")
                text = self.box_text(l, "bad")
                head, _, reason = text.partition("\n")
                l.key("Return", wid=l.find("bad")[0])  # the box closes
                wait_for(lambda: not l.find("bad"), what="the box to close")
                self.assertEqual(head, words)
                self.assertTrue(reason, text)
                latin = "Text file busy" in reason or "Failed to execute" in reason
                self.assertEqual(latin, english, reason)
                if locale.startswith("ru"):  # outside the quoted path, no Latin letters
                    rest = re.sub(r"“[^”]*”|„[^“”]*[“”]|«[^»]*»|\"[^\"]*\"", "", reason)
                    self.assertFalse(re.search("[A-Za-z]", rest), reason)
                self.open_file(l, "script")
                text = self.box_text(l, "script")
                self.assertEqual(text.split("\n"), [words.replace("bad", "script"), MISSING[locale]])
                l.stop()


if __name__ == "__main__":
    unittest.main()
