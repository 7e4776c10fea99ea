#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Wine world the Windows tests run in: a private X display with openbox, a Wine prefix
made once, and its wineserver kept running. Wine's background processes (the wineserver, the
services, the desktop process) inherit the descriptors of whoever starts them first, so they are
all started here with every descriptor on /dev/null: a harness that reads the output of a test
program then never waits for them.

The window's font, "MS Sans Serif", is Wine's own bitmap face of that name, put into the prefix:
its "0" is 13 pixels high at the form's 8 points, whatever fonts the machine has (without it Wine
stands in whatever fontconfig offers, Liberation Sans or DejaVu Sans, of other heights). The
tests of the other text height stand another of Wine's faces in for it (stand_in).

The probe program (LAUNCH_PROBE) is kept running with a hidden window, so that Wine's desktop
process, which ends with the last program that has a window, stays for the whole run.

usage: wine_fixture.py start <state dir>   (writes <state dir>/env, sourced by wine_run.sh)
       wine_fixture.py stop <state dir>
"""
import os
import shutil
import signal
import subprocess
import sys
import time


def quiet(argv, env, wait=True):
    kwargs = dict(env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                  stderr=subprocess.DEVNULL, start_new_session=True)
    if wait:
        return subprocess.run(argv, check=False, **kwargs).returncode
    return subprocess.Popen(argv, **kwargs).pid


# Wine's own faces (fonts-wine), by the file that holds each.
WINE_FONTS = "/usr/share/wine/fonts"
FORM_FACE = "MS Sans Serif"
FACES = {FORM_FACE: "sserife.fon", "System": "vgasys.fon", "Small Fonts": "smalle.fon"}
SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"


def fonts_folder(env):
    return os.path.join(env["WINEPREFIX"], "drive_c", "windows", "Fonts")


def install_faces(env):
    for face, name in FACES.items():
        source = os.path.join(WINE_FONTS, name)
        if not os.path.exists(source):
            sys.exit("%s (the face %r) is missing: is fonts-wine installed?" % (source, face))
        shutil.copy(source, os.path.join(fonts_folder(env), name))
    quiet(["wine", "reg", "delete", SUBSTITUTES, "/v", FORM_FACE, "/f"], env)


def stand_in(state, face):
    """Makes `face` (one of FACES) stand in for the form's font, for programs started from now
    on (each Wine process reads the fonts when it starts); stand_in(state, None) brings the form's
    own face back."""
    env = load_env(state)
    own = os.path.join(fonts_folder(env), FACES[FORM_FACE])
    if face is None:
        shutil.copy(os.path.join(WINE_FONTS, FACES[FORM_FACE]), own)
        quiet(["wine", "reg", "delete", SUBSTITUTES, "/v", FORM_FACE, "/f"], env)
        return
    # A substitute counts only for a face that does not exist.
    if os.path.exists(own):
        os.remove(own)
    if quiet(["wine", "reg", "add", SUBSTITUTES, "/v", FORM_FACE, "/d", face, "/f"], env) != 0:
        sys.exit("could not set the stand-in for %r" % FORM_FACE)


def wait_for(predicate, what, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    sys.exit("timed out waiting for " + what)


def start(state):
    state = os.path.abspath(state)
    os.makedirs(state, exist_ok=True)
    stop(state)
    n = 300 + os.getpid() % 400
    while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
        n += 1
    env = dict(os.environ, DISPLAY=":%d" % n, WINEPREFIX=os.path.join(state, "prefix"),
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    pids = [quiet(["Xvfb", env["DISPLAY"], "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                  env, wait=False)]
    wait_for(lambda: os.path.exists("/tmp/.X11-unix/X%d" % n), "Xvfb")
    pids.append(quiet(["openbox"], env, wait=False))
    if not os.path.exists(os.path.join(env["WINEPREFIX"], "system.reg")):
        quiet(["wineboot", "-i"], env)
    quiet(["wineserver", "-p"], env)
    quiet(["wineboot", "-r"], env)  # the services and the desktop process, on /dev/null
    install_faces(env)
    hold(env)
    with open(os.path.join(state, "pids"), "w") as f:
        f.write(" ".join(map(str, pids)))
    with open(os.path.join(state, "env"), "w") as f:
        for key in ("DISPLAY", "WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"):
            f.write("export %s='%s'\n" % (key, env[key]))


def load_env(state):
    env = dict(os.environ)
    with open(os.path.join(state, "env")) as f:
        for line in f:
            key, _, value = line[len("export "):].strip().partition("=")
            env[key] = value.strip("'")
    return env


def hold(env):
    probe = os.environ.get("LAUNCH_PROBE")
    if probe:
        quiet(["wine", probe, "hold"], env, wait=False)


def restart(state):
    """A new wineserver on the same prefix and display: drive letters and their types are read
    when it and its services start."""
    env = load_env(state)
    quiet(["wineserver", "-k"], env)
    quiet(["wineserver", "-w"], env)
    quiet(["wineserver", "-p"], env)
    quiet(["wineboot", "-r"], env)
    hold(env)


def stop(state):
    env_file = os.path.join(state, "env")
    if os.path.exists(env_file):
        env = load_env(state)
        quiet(["wineserver", "-k"], env)
        quiet(["wineserver", "-w"], env)
        os.remove(env_file)
    pids_file = os.path.join(state, "pids")
    if os.path.exists(pids_file):
        for pid in open(pids_file).read().split():
            try:
                os.kill(int(pid), signal.SIGTERM)
            except ProcessLookupError:
                pass
        os.remove(pids_file)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit(__doc__)
    (start if sys.argv[1] == "start" else stop)(sys.argv[2])
