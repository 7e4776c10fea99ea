#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the two Windows packages of launch.exe in <out dir>:

- launch-<version>-x64.msi, by wixl from launch.wxs (beside this file), which installs the program
  for the current user with a Start-menu shortcut and an Add/Remove Programs entry;
- launch-<version>-x64-portable.zip: launch.exe, LICENSE.txt and README.md in a folder
  launch-<version>, stored with fixed times so that the same files give the same archive.

usage: package.py <out dir> <version> <launch.exe> <LICENSE> <README.md>
"""
import os
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main(out, version, exe, licence, readme):
    stage = os.path.join(out, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    files = {"launch.exe": exe, "LICENSE.txt": licence, "README.md": readme}
    for name, source in files.items():
        shutil.copyfile(source, os.path.join(stage, name))
    # wixl takes the files named in the source relative to the source's folder.
    shutil.copyfile(os.path.join(HERE, "launch.wxs"), os.path.join(stage, "launch.wxs"))
    msi = os.path.join(out, "launch-%s-x64.msi" % version)
    subprocess.run(["wixl", "-a", "x64", "-D", "Version=" + version, "-o", msi, "launch.wxs"],
                   cwd=stage, check=True)

    archive = os.path.join(out, "launch-%s-x64-portable.zip" % version)
    with zipfile.ZipFile(archive + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in files:
            info = zipfile.ZipInfo("launch-%s/%s" % (version, name), date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(stage, name), "rb") as f:
                z.writestr(info, f.read())
    os.replace(archive + ".part", archive)
    shutil.rmtree(stage)
    print(msi)
    print(archive)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
