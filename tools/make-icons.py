#!/usr/bin/env python3
"""Draws the two 32x32, 16-colour icons as XPM text: the window's flask and the application's
launcher (a folder with a start arrow). Run from the repository root to regenerate them."""
import math

PALETTE = {
    ' ': 'None', 'k': '#000000', 'g': '#808080', 'l': '#C0C0C0', 'w': '#FFFFFF',
    'b': '#000080', 'c': '#80FFFF', 'B': '#0000FF', 'y': '#FFFF00', 'o': '#808000',
    'G': '#008000', 'L': '#00FF00', 'r': '#800000',
}

def write(path, name, rows):
    used = sorted({ch for row in rows for ch in row})
    with open(path, 'w') as f:
        f.write('/* XPM */\nstatic const char *%s[] = {\n' % name)
        f.write('"32 32 %d 1",\n' % len(used))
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

write('src/app/icons/flask.xpm', 'flask_xpm', flask())
write('src/app/icons/application.xpm', 'application_xpm', launcher())
