# SPDX-License-Identifier: MIT
"""The pixels of an XPM picture, as the tests compare them with what the program shows."""
import re


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = None if value.lower() == "none" else value.upper()
    return [[colours[r[i:i + cpp]] for i in range(0, width * cpp, cpp)]
            for r in strings[1 + ncolours:1 + ncolours + height]]
