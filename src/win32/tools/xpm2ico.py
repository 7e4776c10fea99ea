#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns an XPM picture of at most 16 colours (at most 255 pixels a side) into a Windows icon
file (.ico) of 16 colours (4 bits per pixel, the picture's own palette), the "None" colour
transparent. With --corner-transparent the colour of the bottom-left pixel is transparent too:
the rule of the controls' glyphs.

usage: xpm2ico.py [--corner-transparent] <picture.xpm> <icon.ico>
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


def main(source, target, corner_transparent=False):
    width, height, rows = read_xpm(source)
    if corner_transparent:
        key = rows[-1][0]
        rows = [[None if c == key else c for c in row] for row in rows]
    data = ico(width, height, rows)
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    args = sys.argv[1:]
    corner = args[:1] == ["--corner-transparent"]
    if corner:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    main(*args, corner_transparent=corner)
