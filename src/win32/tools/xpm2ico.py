#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns a 32x32 XPM picture of at most 16 colours into a Windows icon file (.ico) of 16
colours (4 bits per pixel, the picture's own palette), the "None" colour transparent.

usage: xpm2ico.py <picture.xpm> <icon.ico>
"""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = [[colours[r[i:i + cpp]] for i in range(0, width * cpp, cpp)]
            for r in strings[1 + ncolours:1 + ncolours + height]]
    return width, height, rows


def ico(width, height, rows):
    palette = sorted({c for row in rows for c in row if c is not None})
    if len(palette) > 16:
        sys.exit("more than 16 colours")
    palette += [0] * (16 - len(palette))
    index = {c: i for i, c in enumerate(palette)}
    xor = b""
    mask = b""
    for row in reversed(rows):  # bottom-up
        nibbles = [index.get(c, 0) if c is not None else 0 for c in row]
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, width, 2))
        bits = "".join("1" if c is None else "0" for c in row)
        bits += "0" * (-len(bits) % 32)
        mask += int(bits, 2).to_bytes(len(bits) // 8, "big")
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    colours = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in palette)
    image = header + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main(source, target):
    data = ico(*read_xpm(source))
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
