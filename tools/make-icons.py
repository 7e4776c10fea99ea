#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's icons. Run from the repository root to regenerate them.

- The two 32x32, 16-colour icons as XPM text, built into the program: the window's flask and the
  application's launcher (a folder with a start arrow); and the flask at 16x16 on its own grid,
  the title bar's size on Windows.
- The launcher's desktop icon as PNG in the hicolor theme's sizes, and as SVG (scalable), drawn
  from the geometry of the largest size. Each size is drawn on its own
  pixel grid (edges and outlines on whole pixels, only the arrow's slanted sides smoothed), so
  that the small sizes stay sharp instead of being scaled down from a large picture.
"""
import math
import os
import struct
import zlib

APP_ID = 'io.github.launch.Launch'
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

PALETTE = {
    ' ': 'None', 'k': '#000000', 'g': '#808080', 'l': '#C0C0C0', 'w': '#FFFFFF',
    'b': '#000080', 'c': '#80FFFF', 'B': '#0000FF', 'y': '#FFFF00', 'o': '#808000',
    'G': '#008000', 'L': '#00FF00', 'r': '#800000',
}

def write(path, name, rows):
    used = sorted({ch for row in rows for ch in row})
    with open(path, 'w') as f:
        f.write('/* XPM */\nstatic const char *%s[] = {\n' % name)
        f.write('"%d %d %d 1",\n' % (len(rows[0]), len(rows), len(used)))
        for ch in used:
            f.write('"%s c %s",\n' % (ch, PALETTE[ch]))
        f.write(',\n'.join('"%s"' % ''.join(r) for r in rows))
        f.write('\n};\n')

def flask():
    g = [[' '] * 32 for _ in range(32)]
    cx, cy, r = 15.5, 20.5, 10.0
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - cx, y - cy)
            if d <= r - 1:
                g[y][x] = 'b' if y >= 15 else 'w'   # liquid up to the shoulder
            elif d <= r + 0.2:
                g[y][x] = 'k'
    for y in range(2, 12):                          # the narrow grey neck
        for x in range(12, 20):
            g[y][x] = 'k' if x in (12, 19) else 'l' if x in (13, 18) else 'g'
    for x in range(11, 21):
        g[1][x] = 'k'
    for y, x in [(17, 10), (18, 9), (19, 9), (20, 9), (18, 10), (21, 10), (17, 11), (16, 12)]:
        g[y][x] = 'c'                               # highlight on the liquid
    return g

def small_flask():
    """The flask at 16x16: the same body, neck and highlight, each on whole pixels."""
    g = [[' '] * 16 for _ in range(16)]
    cx, cy, r = 7.5, 10.0, 5.3
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - cx, y - cy)
            if d <= r - 1:
                g[y][x] = 'b' if y >= 8 else 'w'
            elif d <= r + 0.2:
                g[y][x] = 'k'
    for y in range(1, 6):
        for x in range(6, 10):
            g[y][x] = 'k' if x in (6, 9) else 'l' if x == 7 else 'g'
    for x in range(5, 11):
        g[0][x] = 'k'
    for y, x in [(9, 4), (10, 4), (11, 4), (9, 5)]:
        g[y][x] = 'c'
    return g

def launcher():
    g = [[' '] * 32 for _ in range(32)]
    for y in range(8, 28):                          # folder body
        for x in range(2, 30):
            edge = y in (8, 27) or x in (2, 29)
            g[y][x] = 'k' if edge else 'y' if y > 11 else 'o'
    for y in range(5, 9):                           # its tab
        for x in range(2, 13):
            g[y][x] = 'k' if y == 5 or x in (2, 12) else 'o'
    for y in range(13, 26):                         # a green start arrow
        half = 6 - abs(y - 19)
        for x in range(12, 13 + 2 * half):
            g[y][x] = 'k' if x in (12, 12 + 2 * half) or abs(y - 19) == 6 else 'L' if x < 15 else 'G'
    return g


def png(path, size, pixels):
    """Writes RGBA rows as an 8-bit PNG without a time stamp, so regenerating changes nothing."""
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))

def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))

OUTLINE, BACK, FRONT, FRONT_LOW = rgb('#2E2A1E'), rgb('#B88A00'), rgb('#FFD83A'), rgb('#F2C200')
ARROW_LIGHT, ARROW_DARK = rgb('#3FD63F'), rgb('#138A13')

def rounded(x0, y0, x1, y1, r):
    """Inside test of the box [x0, x1) x [y0, y1) with corners rounded by r."""
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside

def triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)
    def inside(x, y):
        d1, d2, d3 = side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return inside

def inset_triangle(points, w):
    """The triangle shrunk towards its incentre so that every side moves in by w."""
    (ax, ay), (bx, by), (cx, cy) = points
    a, b, c = math.dist((bx, by), (cx, cy)), math.dist((ax, ay), (cx, cy)), math.dist((ax, ay), (bx, by))
    p = a + b + c
    ix, iy = (a * ax + b * bx + c * cx) / p, (a * ay + b * by + c * cy) / p
    area = abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2
    k = max(0.0, (area * 2 / p - w) / (area * 2 / p))
    return [(ix + (x - ix) * k, iy + (y - iy) * k) for x, y in points]

def app_geometry(s):
    """The folder with the start arrow at s x s pixels: its boxes (x0, y0, x1, y1, corner radius,
    colour) and triangles (corners, colour), in painting order."""
    w = max(1, round(s / 40))                    # outline width
    m = max(1, round(s / 16))                    # margin
    r = 0 if s < 64 else s / 32                  # corner radius
    right, bottom = s - m, s - m - max(0, round(s / 16) - 1)
    tab_top = m + round(s * 0.08)
    back_top = tab_top + max(2, round(s * 0.09))
    front_top = back_top + max(2 * w + 1, round(s * 0.10))
    tab_right = m + round(s * 0.40)
    boxes = [
        (m, tab_top, tab_right, back_top + w + 1, r, OUTLINE),
        (m + w, tab_top + w, tab_right - w, back_top + w + 1, max(0, r - w), BACK),
        (m, back_top, right, bottom, r, OUTLINE),
        (m + w, back_top + w, right - w, bottom - w, max(0, r - w), BACK),
        (m, front_top, right, bottom, r, OUTLINE),
        (m + w, front_top + w, right - w, bottom - w, max(0, r - w), FRONT),
    ]
    # The lower part of the front panel a shade darker, for depth at the larger sizes.
    if s >= 48:
        boxes.append((m + w, (front_top + bottom) // 2 + w, right - w, bottom - w, max(0, r - w), FRONT_LOW))
    # The start arrow, centred on the front panel; its height on whole pixels.
    half = round((bottom - front_top) * (0.40 if s < 32 else 0.32))
    cy = (front_top + bottom) / 2
    top, low = round(cy - half), round(cy - half) + 2 * half
    left = round(s / 2 - half * 0.75)
    tip = left + round(half * 1.7)
    outer = [(left, top), (left, low), (tip, (top + low) / 2)]
    inner = inset_triangle(outer, w if s < 32 else w * 1.2)
    if s < 22:                                   # too small for an outline: dark rim, light core
        return boxes, [(outer, ARROW_DARK), (inset_triangle(outer, 1), ARROW_LIGHT)], None
    split = (inner[0][0] + inner[2][0]) / 2
    return boxes, [(outer, OUTLINE)], (inner, split)

def app_icon(s):
    """The folder with the start arrow at s x s pixels, as a list of (inside test, colour)."""
    boxes, triangles, halves = app_geometry(s)
    shapes = [(rounded(x0, y0, x1, y1, r), c) for x0, y0, x1, y1, r, c in boxes]
    shapes += [(triangle(points), c) for points, c in triangles]
    if halves:                                   # the arrow's light and dark halves
        inner, split = halves
        inner_in = triangle(inner)
        shapes.append((lambda x, y: inner_in(x, y) and x < split, ARROW_LIGHT))
        shapes.append((lambda x, y: inner_in(x, y) and x >= split, ARROW_DARK))
    return shapes

def svg(path, s=256):
    """The same picture as scalable vectors, drawn from the geometry of the s-pixel size."""
    def hexof(c):
        return '#%02X%02X%02X' % c
    def num(v):
        return ('%.3f' % v).rstrip('0').rstrip('.')
    boxes, triangles, halves = app_geometry(s)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (s, s, s, s)]
    for x0, y0, x1, y1, r, c in boxes:
        out.append('  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
                   % (num(x0), num(y0), num(x1 - x0), num(y1 - y0), num(r), hexof(c)))
    for points, c in triangles:
        out.append('  <polygon points="%s" fill="%s"/>'
                   % (' '.join('%s,%s' % (num(x), num(y)) for x, y in points), hexof(c)))
    if halves:
        inner, split = halves
        out.append('  <clipPath id="light"><rect x="0" y="0" width="%s" height="%d"/></clipPath>' % (num(split), s))
        out.append('  <clipPath id="dark"><rect x="%s" y="0" width="%s" height="%d"/></clipPath>'
                   % (num(split), num(s - split), s))
        pts = ' '.join('%s,%s' % (num(x), num(y)) for x, y in inner)
        out.append('  <polygon points="%s" fill="%s" clip-path="url(#light)"/>' % (pts, hexof(ARROW_LIGHT)))
        out.append('  <polygon points="%s" fill="%s" clip-path="url(#dark)"/>' % (pts, hexof(ARROW_DARK)))
    out.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')

def render(s, shapes, n=4):
    """Paints the shapes in order; each pixel is the average of n x n samples."""
    rows = []
    for y in range(s):
        row = []
        for x in range(s):
            acc = [0, 0, 0]
            hits = 0
            for j in range(n):
                for i in range(n):
                    px, py = x + (i + 0.5) / n, y + (j + 0.5) / n
                    colour = None
                    for inside, c in shapes:
                        if inside(px, py):
                            colour = c
                    if colour:
                        hits += 1
                        acc = [a + b for a, b in zip(acc, colour)]
            if hits:
                row.append(tuple(round(a / hits) for a in acc) + (round(255 * hits / (n * n)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows

write('src/app/icons/flask.xpm', 'flask_xpm', flask())
write('src/app/icons/flask-16.xpm', 'flask_16_xpm', small_flask())
write('src/app/icons/application.xpm', 'application_xpm', launcher())
for size in SIZES:
    folder = 'packaging/icons/hicolor/%dx%d/apps' % (size, size)
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, APP_ID + '.png'), size, render(size, app_icon(size)))
os.makedirs('packaging/icons/hicolor/scalable/apps', exist_ok=True)
svg('packaging/icons/hicolor/scalable/apps/' + APP_ID + '.svg')
