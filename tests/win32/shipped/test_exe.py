# SPDX-License-Identifier: MIT
"""launch.exe as it is built and shipped, read from the file: its icon resources (each group its
own images, each picture the XPM or PNG it was made from), the manifest, the version resource,
the PE header's flags, and the debug symbols kept apart. Resources are listed and extracted with
wrestool (icoutils); the images are decoded here."""
import os
import re
import struct
import subprocess
import tempfile
import unittest
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xpm import read_xpm  # noqa: E402
import zlib

EXE = os.environ.get("LAUNCH_EXE", "")
SOURCE = os.environ.get("LAUNCH_SOURCE_DIR", "")
VERSION = os.environ.get("LAUNCH_VERSION", "")
APP_ID = "io.github.launch.Launch"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def read_png_rgba(data):
    """RGBA rows of an 8-bit RGBA PNG whose rows use filter 0 (as tools/make-icons.py writes)."""
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        assert line[0] == 0, "a filtered row"
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return rows


def decode_image(data):
    """One icon image: (width, height, rows of '#RRGGBB' or None for transparent)."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        rows = read_png_rgba(data)
        return len(rows[0]), len(rows), [["#%02X%02X%02X" % p[:3] if p[3] else None for p in r]
                                          for r in rows]
    size, width, height2, _, bits = struct.unpack("<IiiHH", data[:16])
    height = height2 // 2
    colours = struct.unpack("<I", data[32:36])[0] or (1 << bits if bits <= 8 else 0)
    palette = [data[size + 4 * i:size + 4 * i + 4] for i in range(colours)]
    pixels = size + 4 * colours
    stride = (width * bits + 31) // 32 * 4
    mask_at = pixels + stride * height
    mask_stride = (width + 31) // 32 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        line = data[pixels + y * stride:pixels + (y + 1) * stride]
        mask = data[mask_at + y * mask_stride:mask_at + (y + 1) * mask_stride]
        row = []
        for x in range(width):
            if bits == 4:
                b, g, r = palette[(line[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF][:3]
                transparent = mask[x // 8] & (0x80 >> (x % 8))
            else:
                b, g, r, a = line[4 * x:4 * x + 4]
                transparent = a == 0
            row.append(None if transparent else "#%02X%02X%02X" % (r, g, b))
        rows.append(row)
    return width, height, rows


def decode_ico(data):
    _, _, count = struct.unpack("<HHH", data[:6])
    images = []
    for i in range(count):
        _, _, _, _, _, bits, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        images.append((bits, decode_image(data[offset:offset + length])))
    return images


def wrestool(*args):
    return subprocess.run(["wrestool", *args, EXE], capture_output=True, check=True).stdout


def listing():
    """(type, name) of every resource of the exe."""
    out = []
    for line in wrestool("-l").decode().splitlines():
        m = re.match(r"--type=(\S+) --name=(\S+)", line)
        out.append((m.group(1), m.group(2).strip("'")))
    return out


def group_icon(name):
    return decode_ico(wrestool("-x", "--type=14", "--name=" + name))


class ShippedExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not EXE or not os.path.isfile(EXE):
            raise AssertionError("LAUNCH_EXE names no program: %r" % EXE)

    def test_every_icon_group_has_images_of_its_own(self):
        resources = listing()
        icons = [name for kind, name in resources if kind == "3"]
        self.assertEqual(len(icons), len(set(icons)), "icon image ids twice")
        seen = {}
        for kind, name in resources:
            if kind != "14":
                continue
            group = wrestool("-x", "-R", "--type=14", "--name=" + name)
            _, _, count = struct.unpack("<HHH", group[:6])
            for i in range(count):
                image_id = struct.unpack("<H", group[6 + 14 * i + 12:6 + 14 * i + 14])[0]
                self.assertIn(str(image_id), icons, name)
                self.assertNotIn(image_id, seen, "%s shares image %d with %s" %
                                 (name, image_id, seen.get(image_id)))
                seen[image_id] = name

    def test_each_glyph_is_its_own_picture(self):
        # The bottom-left pixel's colour is transparent: the controls' rule for glyphs.
        names = {"DRIVE_REMOVABLE": "drive-removable", "DRIVE_FIXED": "drive-fixed",
                 "DRIVE_REMOTE": "drive-remote", "DRIVE_OPTICAL": "drive-optical",
                 "DRIVE_RAM": "drive-ram", "FOLDER_OPEN": "folder-open",
                 "FOLDER_CURRENT": "folder-current", "FOLDER_CLOSED": "folder-closed"}
        pictures = {}
        for resource, picture in names.items():
            with self.subTest(resource):
                rows = read_xpm(os.path.join(SOURCE, "src/glyphs", picture + ".xpm"))
                key = rows[-1][0]
                want = [[None if c == key else c for c in row] for row in rows]
                images = group_icon(resource)
                self.assertEqual(len(images), 1)
                bits, (width, height, got) = images[0]
                self.assertEqual((bits, width, height), (4, len(want[0]), len(want)))
                self.assertEqual(got, want)
                pictures[resource] = got
        # No two glyphs show the same picture.
        self.assertEqual(len({str(p) for p in pictures.values()}), len(pictures))

    def test_application_icon_sizes_and_pictures(self):
        images = group_icon("MAINICON")
        self.assertEqual(sorted(image[1][0] for image in images), [16, 32, 48, 256])
        for bits, (width, height, rows) in images:
            with self.subTest(size=width):
                if width == 32:  # the 16-colour picture
                    self.assertEqual(bits, 4)
                    want = read_xpm(os.path.join(SOURCE, "src/app/icons/application.xpm"))
                else:
                    png = os.path.join(SOURCE, "packaging/icons/hicolor/%dx%d/apps/%s.png" %
                                       (width, width, APP_ID))
                    want = [["#%02X%02X%02X" % p[:3] if p[3] else None for p in r]
                            for r in read_png_rgba(read(png))]
                self.assertEqual(rows, want)

    def test_window_icon_has_a_title_bar_image(self):
        images = {image[1][0]: image for image in group_icon("FLASK")}
        self.assertEqual(sorted(images), [16, 32])
        for size, picture in ((32, "flask.xpm"), (16, "flask-16.xpm")):
            bits, (_, _, rows) = images[size]
            self.assertEqual(bits, 4)
            self.assertEqual(rows, read_xpm(os.path.join(SOURCE, "src/app/icons", picture)))
        self.assertNotEqual(group_icon("MAINICON"), group_icon("FLASK"))

    def test_manifest(self):
        manifest = ET.fromstring(wrestool("-x", "-R", "--type=24", "--name=1"))
        text = ET.tostring(manifest).decode()
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "c": "urn:schemas-microsoft-com:compatibility.v1",
              "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        self.assertEqual(manifest.find(".//v3:requestedExecutionLevel", ns).get("level"),
                         "asInvoker")
        self.assertEqual(manifest.find(".//ws16:dpiAwareness", ns).text, "PerMonitorV2")
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
                      [e.get("Id") for e in manifest.findall(".//c:supportedOS", ns)])
        controls = [e for e in manifest.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
                    if e.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([c.get("version") for c in controls], ["6.0.0.0"], text)

    def test_version_resource(self):
        data = wrestool("-x", "-R", "--type=16", "--name=1")
        fixed = data.index(struct.pack("<I", 0xFEEF04BD))
        ms, ls = struct.unpack("<II", data[fixed + 8:fixed + 16])
        parts = [int(p) for p in VERSION.split(".")] + [0, 0, 0]
        self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16), tuple(parts[:3]))

        def value(key):
            at = data.index(key.encode("utf-16-le") + b"\0\0") + 2 * len(key) + 2
            at += -at % 4
            end = data.index(b"\0\0", at)
            end += (end - at) % 2
            return data[at:end].decode("utf-16-le")
        self.assertEqual(value("ProductVersion"), VERSION)
        self.assertEqual(value("FileVersion"), VERSION)
        self.assertTrue(value("FileDescription"))
        licence = read(os.path.join(SOURCE, "LICENSE")).decode()
        self.assertIn(value("LegalCopyright"), licence.splitlines())

    def test_header_flags_and_symbols_apart(self):
        data = read(EXE)
        pe = struct.unpack("<I", data[0x3C:0x40])[0]
        self.assertEqual(data[pe:pe + 4], b"PE\0\0")
        _, sections, _, symbol_table, symbols = struct.unpack("<HHIII", data[pe + 4:pe + 20])
        optional = pe + 24
        self.assertEqual(struct.unpack("<H", data[optional:optional + 2])[0], 0x20B)  # PE32+
        major, minor = struct.unpack("<HH", data[optional + 48:optional + 52])
        self.assertGreaterEqual((major, minor), (6, 0), "subsystem version")
        flags = struct.unpack("<H", data[optional + 70:optional + 72])[0]
        for bit, name in ((0x20, "high-entropy VA"), (0x40, "dynamic base"), (0x100, "NX"),
                          (0x8000, "terminal-server aware")):
            self.assertTrue(flags & bit, name)
        self.assertEqual(symbols, 0, "symbols in the shipped exe")
        size_of_optional = struct.unpack("<H", data[pe + 20:pe + 22])[0]
        table = optional + size_of_optional
        names = []
        for i in range(sections):
            raw = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode()
            if raw.startswith("/"):  # a long name, in the string table after the symbols
                at = symbol_table + 18 * symbols + int(raw[1:])
                raw = data[at:data.index(b"\0", at)].decode()
            names.append(raw)
        self.assertFalse([n for n in names if n.startswith(".debug")], names)
        self.assertIn(".gnu_debuglink", names)
        # The debug link names launch.debug beside it, with that file's CRC-32.
        at = table + 40 * names.index(".gnu_debuglink")
        virtual_size, _, _, offset = struct.unpack("<IIII", data[at + 8:at + 24])
        size = virtual_size
        link = data[offset:offset + size]
        name = link[:link.index(b"\0")].decode()
        crc = struct.unpack("<I", link[(len(name) + 4) // 4 * 4:(len(name) + 4) // 4 * 4 + 4])[0]
        debug = os.path.join(os.path.dirname(EXE), name)
        self.assertEqual(name, "launch.debug")
        self.assertEqual(zlib.crc32(read(debug)), crc)
        self.assertLess(os.path.getsize(EXE), 1 << 20)
        self.assertGreater(os.path.getsize(debug), os.path.getsize(EXE))

    def test_only_the_base_libraries_load_with_the_program(self):
        # The window, drawing, shell and network DLLs are delay-imported: loaded at the first
        # call, so the worker role starts without them and never loads the window library.
        data = read(EXE)
        pe = struct.unpack("<I", data[0x3C:0x40])[0]
        _, sections, _, _, _ = struct.unpack("<HHIII", data[pe + 4:pe + 20])
        optional = pe + 24
        size_of_optional = struct.unpack("<H", data[pe + 20:pe + 22])[0]
        table = optional + size_of_optional
        places = [struct.unpack("<IIII", data[table + 40 * i + 8:table + 40 * i + 24])
                  for i in range(sections)]

        def offset(rva):
            for virtual_size, address, raw_size, raw in places:
                if address <= rva < address + max(virtual_size, raw_size):
                    return rva - address + raw
            raise AssertionError("address %#x is in no section" % rva)

        imports = struct.unpack("<I", data[optional + 112 + 8:optional + 116 + 8])[0]
        names = []
        at = offset(imports)
        while True:
            name = struct.unpack("<I", data[at + 12:at + 16])[0]
            if name == 0:
                break
            start = offset(name)
            names.append(data[start:data.index(b"\0", start)].decode().lower())
            at += 20
        self.assertEqual(sorted(names), ["kernel32.dll", "msvcrt.dll"])
        for dll in (b"USER32.dll", b"GDI32.dll", b"SHELL32.dll", b"MPR.dll"):
            self.assertIn(dll, data)  # named by the delay-import tables


if __name__ == "__main__":
    unittest.main()
