#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the row glyphs of the drive selector (16x11) and of the folder list (16x15) as XPM text,
in the 16 colours of the VGA palette. The colour of a glyph's bottom-left pixel is drawn as
transparent, so every glyph leaves that corner to the background colour ".".
Run from the repository root to regenerate src/glyphs/, the pictures of both platforms' controls."""
import os

PALETTE = {
    '.': '#FF00FF', 'k': '#000000', 'r': '#800000', 'G': '#008000', 'o': '#808000',
    'b': '#000080', 'p': '#800080', 't': '#008080', 'l': '#C0C0C0', 'g': '#808080',
    'R': '#FF0000', 'L': '#00FF00', 'y': '#FFFF00', 'B': '#0000FF', 'c': '#00FFFF',
    'w': '#FFFFFF',
}

GLYPHS = {
    'drive-removable': [          # a diskette: shutter above, label below
        "..kkkkkkkkkkk...",
        "..kbblllllbbk...",
        "..kbblkklbbbk...",
        "..kbblllllbbk...",
        "..kbbbbbbbbbk...",
        "..kbwwwwwwwbk...",
        "..kbwkkkkkwbk...",
        "..kbwwwwwwwbk...",
        "..kbwkkkkwwbk...",
        "..kbwwwwwwwbk...",
        "..kkkkkkkkkkk...",
    ],
    'drive-fixed': [              # a hard disk, its lamp lit
        "................",
        "................",
        "...kkkkkkkkkkkk.",
        "..kllllllllllkk.",
        ".kkkkkkkkkkkkgk.",
        ".kwwwwwwwwwwkgk.",
        ".kwllllllllLkgk.",
        ".kwllllllllgkk..",
        ".kkkkkkkkkkkkk..",
        "................",
        "................",
    ],
    'drive-remote': [             # a disk on a network cable
        "...kkkkkkkkkk...",
        "..klllllllllkk..",
        "..kwwwwwwwwkgk..",
        "..kwlllllllLgk..",
        "..kkkkkkkkkkk...",
        ".......kk.......",
        ".......kk.......",
        ".kkkkkkkkkkkkkk.",
        ".kcccccccccccck.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    'drive-optical': [            # a compact disc
        ".....kkkkkk.....",
        "...kkccwwwwkk...",
        "..kcccwwwwwllk..",
        ".kcccwwwwwwllgk.",
        ".kccwwwkkwwwlgk.",
        ".kwwwwk..kwwwgk.",
        ".kwwwwwkkwwwlgk.",
        ".kllwwwwwwwlggk.",
        "..kllwwwwwlggk..",
        "...kkllllggkk...",
        ".....kkkkkk.....",
    ],
    'drive-ram': [                # a memory module
        "................",
        "................",
        "kkkkkkkkkkkkkkkk",
        "kGGGGGGGGGGGGGGk",
        "kGkkkGkkkGkkkGGk",
        "kGkkkGkkkGkkkGGk",
        "kGkkkGkkkGkkkGGk",
        "kGGGGGGGGGGGGGGk",
        "kyykyykyykyykyyk",
        "kkkkkkkkkkkkkkkk",
        "................",
    ],
    'folder-closed': [            # a subfolder
        "................",
        "................",
        ".kkkkk..........",
        "kwyyyyk.........",
        "kyyyyyykkkkkkkk.",
        "kwwwwwwwwwwwwyk.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kooooooooooooook",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    'folder-open': [              # a folder on the path: open
        "................",
        "................",
        ".kkkkk..........",
        "kwyyyyk.........",
        "kyyyyyykkkkkkk..",
        "kyoooooooooooyk.",
        "kyokkkkkkkkkkkkk",
        "kyokyyyyyyyyyyyk",
        "kykyyyyyyyyyyyk.",
        "kykyyyyyyyyyyyk.",
        "kkyyyyyyyyyyyk..",
        "kkyyyyyyyyyyyk..",
        "kyyyyyyyyyyyk...",
        ".kkkkkkkkkkkk...",
        "................",
    ],
    'folder-current': [           # the folder on show: open, a page in it
        "................",
        ".....kkkkkkk....",
        ".kkkkkwwwwwwk...",
        "kwyyykwkkkkwk...",
        "kyyyykwwwwwwkk..",
        "kyoookwkkkkwwk..",
        "kyokkkkkkkkkkkkk",
        "kyokyyyyyyyyyyyk",
        "kykyyyyyyyyyyyk.",
        "kykyyyyyyyyyyyk.",
        "kkyyyyyyyyyyyk..",
        "kkyyyyyyyyyyyk..",
        "kyyyyyyyyyyyk...",
        ".kkkkkkkkkkkk...",
        "................",
    ],
}

SIZES = {'drive': (16, 11), 'folder': (16, 15)}


def write(path, name, rows):
    width, height = SIZES[name.split('-')[0]]
    assert len(rows) == height and all(len(r) == width for r in rows), name
    assert rows[-1][0] == '.', name + ": the bottom-left pixel is the transparent colour"
    used = sorted({ch for row in rows for ch in row})
    ident = name.replace('-', '_') + '_xpm'
    with open(path, 'w') as f:
        f.write('/* XPM */\nstatic const char *%s[] = {\n' % ident)
        f.write('"%d %d %d 1",\n' % (width, height, len(used)))
        for ch in used:
            f.write('"%s c %s",\n' % (ch, PALETTE[ch]))
        f.write(',\n'.join('"%s"' % r for r in rows))
        f.write('\n};\n')


for name, rows in GLYPHS.items():
    write(os.path.join('src/glyphs', name + '.xpm'), name, rows)
