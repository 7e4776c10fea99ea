# SPDX-License-Identifier: MIT
"""The Windows installer as a user gets it, under Wine: `msiexec /i /qn` installs launch.exe for
the current user with a Start-menu shortcut and an Add/Remove Programs entry; the installed
program starts from where it was installed and shows its window; `msiexec /x /qn` removes it,
and nothing it installed is left (files of the prefix's drive C: and registry entries). The
portable archive holds the same exe, LICENSE.txt and README.md."""
import os
import subprocess
import unittest
import zipfile

from harness import LauncherTest, dump, env, wait_for, wine, windows_path, PROBE

MSI = os.environ.get("LAUNCH_MSI", "")
ZIP = os.environ.get("LAUNCH_ZIP", "")
EXE = os.environ.get("LAUNCH_EXE", "")
# The Add/Remove Programs entries. Windows keeps a per-user product's under HKCU; Wine's msi
# keeps every product's under HKLM, so both are read.
UNINSTALL = ["%s\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" % root
             for root in ("HKCU", "HKLM")]


def files_of_drive_c():
    """Every file and folder of drive C: outside C:\\windows (Wine's own)."""
    root = os.path.join(env()["WINEPREFIX"], "drive_c")
    out = set()
    for folder, dirs, names in os.walk(root):
        if folder == root:
            dirs[:] = [d for d in dirs if d.lower() != "windows"]
        out.update(os.path.join(folder, n) for n in dirs + names)
    return out


def registry(key):
    if isinstance(key, list):
        return "".join(registry(k) for k in key)
    out = subprocess.run(["wine", "reg", "query", key, "/s"], env=env(), capture_output=True,
                         stdin=subprocess.DEVNULL, check=False, timeout=60)
    return out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else ""


def installed_products():
    """The product codes of the Add/Remove Programs entries named Launch."""
    codes, key = [], None
    for line in registry(UNINSTALL).splitlines():
        if line.startswith("HKEY_"):
            key = line.rsplit("\\", 1)[-1]
        elif line.split() == ["DisplayName", "REG_SZ", "Launch"] and key and key.startswith("{"):
            codes.append(key)
    return codes


class PackageTest(LauncherTest):
    @classmethod
    def setUpClass(cls):
        for path in (MSI, ZIP, EXE):
            if not path or not os.path.isfile(path):
                raise AssertionError("no package at %r (cmake --build . --target windows_package)"
                                     % path)

    def test_install_start_and_remove_leave_nothing(self):
        # A run that was cut short may have left a build of it installed: away with it first.
        for code in installed_products():
            wine("msiexec", "/x", code, "/qn", check=False)
        before = files_of_drive_c()
        self.assertNotIn("Launch", registry(UNINSTALL))
        wine("msiexec", "/i", windows_path(MSI), "/qn")
        self.addCleanup(wine, "msiexec", "/x", windows_path(MSI), "/qn", check=False)
        # Per user: the program under the user's local application data, the shortcut in the
        # user's Start menu.
        users = os.path.join(env()["WINEPREFIX"], "drive_c", "users")
        home = os.path.join(users, next(u for u in sorted(os.listdir(users))
                                        if os.path.isdir(os.path.join(users, u, "AppData"))))
        folder = os.path.join(home, "AppData", "Local", "Programs", "Launch")
        shortcut = os.path.join(home, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                "Programs", "Launch.lnk")
        program = os.path.join(folder, "launch.exe")
        installed = [program, os.path.join(folder, "LICENSE.txt"),
                     os.path.join(folder, "README.md"), shortcut]
        for path in installed:
            self.assertTrue(os.path.isfile(path), path)
        with open(program, "rb") as a, open(EXE, "rb") as b:
            self.assertEqual(a.read(), b.read())
        entry = registry(UNINSTALL)
        self.assertIn("DisplayName    REG_SZ    Launch", entry)
        self.assertIn("DisplayVersion    REG_SZ    " + os.environ.get("LAUNCH_VERSION", ""), entry)

        # Started from where it was installed, it shows its window, listing its own folder.
        process = subprocess.Popen(["wine", program], cwd=folder, env=env(),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        form = None
        try:
            form = wait_for(lambda: next((w for w in dump() if w["class"] == "TForm1" and
                                          w["visible"]), None), what="the installed program's window")
            files = sorted((k for k in form["children"] if k["class"] == "ListBox"),
                           key=lambda k: k["id"])[-1]
            self.assertEqual(sorted(files["items"], key=str.lower),
                             ["launch.exe", "LICENSE.txt", "README.md"])
        finally:
            if form:
                wine("taskkill", "/f", "/pid", str(form["pid"]), check=False)
            else:
                process.kill()
            process.wait(timeout=60)

        wine("msiexec", "/x", windows_path(MSI), "/qn")
        self.assertEqual([p for p in installed + [folder] if os.path.exists(p)], [])
        self.assertEqual(sorted(p for p in files_of_drive_c() - before), [])
        self.assertNotIn("Launch", registry(UNINSTALL))
        self.assertEqual(registry("HKCU\\Software\\Launch"), "")

    def test_the_portable_archive(self):
        with zipfile.ZipFile(ZIP) as z:
            names = sorted(z.namelist())
            self.assertEqual([n.split("/", 1)[1] for n in names],
                             ["LICENSE.txt", "README.md", "launch.exe"])
            exe = next(n for n in names if n.endswith("launch.exe"))
            with open(EXE, "rb") as f:
                self.assertEqual(z.read(exe), f.read())


if __name__ == "__main__":
    unittest.main()
