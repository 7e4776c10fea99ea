#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes a Windows icon file (.ico) from one picture per size, in the order given:

- an XPM picture of at most 16 colours (at most 255 pixels a side) becomes a 16-colour image
  (4 bits per pixel, the picture's own palette), its "None" colour transparent; with
  --corner-transparent the colour of its bottom-left pixel is transparent too (the rule of the
  controls' glyphs);
- a PNG picture (8-bit RGBA, as tools/make-icons.py writes them) becomes a 32-bit image with
  alpha, or is stored as PNG when it is 256 pixels a side (Windows reads such entries since
  Vista).

The output depends on the pictures only, so building twice gives the same bytes.

usage: xpm2ico.py [--corner-transparent] <icon.ico> <picture.xpm|picture.png>...
"""
import re
import struct
import sys
import zlib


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


def read_png(path):
    """The RGBA rows of a non-interlaced 8-bit RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + ": not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(path + ": only 8-bit RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, rows, previous = width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows, data


def mask_of(rows, transparent):
    mask = b""
    for row in reversed(rows):  # bottom-up
        bits = "".join("1" if transparent(c) else "0" for c in row)
        bits += "0" * (-len(bits) % 32)
        mask += int(bits, 2).to_bytes(len(bits) // 8, "big")
    return mask


def image_16(width, height, rows):
    palette = sorted({c for row in rows for c in row if c is not None})
    if len(palette) > 16:
        sys.exit("more than 16 colours")
    palette += [0] * (16 - len(palette))
    index = {c: i for i, c in enumerate(palette)}
    xor = b""
    for row in reversed(rows):
        nibbles = [index.get(c, 0) if c is not None else 0 for c in row]
        nibbles += [0] * (-len(nibbles) % 8)
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))
    mask = mask_of(rows, lambda c: c is None)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    colours = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in palette)
    return header + colours + xor + mask, 16, 4


def image_32(width, height, rows):
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask = mask_of(rows, lambda c: c[3] == 0)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + xor + mask, 0, 32


def icon(images):
    """images: (width, height, colour count, bits per pixel, image bytes)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, count, bits, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, count, 0, 1, bits, len(data),
                           offset)
        offset += len(data)
    return out + b"".join(image[4] for image in images)


def picture(path, corner_transparent):
    if path.endswith(".png"):
        width, height, rows, data = read_png(path)
        if width >= 256:
            return width, height, 0, 32, data
        image, count, bits = image_32(width, height, rows)
        return width, height, count, bits, image
    width, height, rows = read_xpm(path)
    if corner_transparent:
        key = rows[-1][0]
        rows = [[None if c == key else c for c in row] for row in rows]
    image, count, bits = image_16(width, height, rows)
    return width, height, count, bits, image


def main(args):
    corner = args[:1] == ["--corner-transparent"]
    if corner:
        args = args[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    data = icon([picture(path, corner) for path in args[1:]])
    with open(args[0], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
