# SPDX-License-Identifier: MIT
"""The window of launch.exe under Wine: its frame, caption, owner, controls, the listing of the
folder it was started in, and the keyboard focus."""
import os
import unittest

from harness import CAPTION, LauncherTest, font, stand_in, wait_for, xdo

# The stored layout: the client area, and each control's left, top, width and height.
CLIENT = (600, 500)
LAYOUT = [(8, 8, 193, 19), (8, 32, 193, 137), (224, 8, 353, 161), (144, 216, 153, 41)]
TEXT_HEIGHT = 13
FOLDER_GLYPH, DRIVE_GLYPH = 15, 11  # heights of the folder and the drive glyphs


def scaled(v, measured):
    """v times measured / 13, rounded to nearest (halves away from zero)."""
    return (2 * v * measured + TEXT_HEIGHT) // (2 * TEXT_HEIGHT)


def rows(cell):
    """Row heights of the drive selector, the folder list and the file list for a font cell."""
    return [max(cell, DRIVE_GLYPH), max(cell, FOLDER_GLYPH + 1), cell]

WS_THICKFRAME, WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_SYSMENU = 0x40000, 0x10000, 0x20000, 0x80000


class WindowTest(LauncherTest):
    def test_window_controls_and_listing(self):
        folder = self.make("b.txt", "A.doc", "c", "with space.txt", ".hidden", "sub/", "Zed/",
                           ".hiddendir/")
        launcher = self.start(folder, name="UPPER.EXE")
        form = launcher.state()
        self.assertEqual(form["text"], CAPTION)
        # The form's font is the one its layout was made with: nothing is scaled.
        self.assertEqual(font("MS Sans Serif", -11), {"face": "MS Sans Serif", "cell": 13, "zero": 13})
        self.assertEqual(form["client"], [600, 500])
        self.assertEqual(form["rect"][:2], [192, 114])
        style = form["style"] & 0xFFFFFFFF
        self.assertTrue(style & WS_SYSMENU and style & WS_MINIMIZEBOX)
        self.assertFalse(style & (WS_THICKFRAME | WS_MAXIMIZEBOX))
        # Owned by the application's own window, which carries the title and the taskbar button.
        own = [w for w in launcher.windows() if w["hwnd"] == form["owner"]]
        self.assertEqual(len(own), 1)
        self.assertEqual(own[0]["class"], "TApplication")
        self.assertEqual(own[0]["text"], "Upper")

        drives, folders, files, button = (launcher.control(i, form) for i in range(4))
        self.assertEqual(drives["class"], "ComboBox")
        self.assertEqual(drives["items"][drives["selected"]], "z: []")
        self.assertEqual(button["text"], "Run")
        self.assertEqual([drives["rect"][:2], folders["rect"], files["rect"], button["rect"]],
                         [[8, 8], [8, 32, 201, 169], [224, 8, 577, 169], [144, 216, 297, 257]])
        self.assertEqual([drives["row"], folders["row"], files["row"]], [13, 16, 13])
        parts = os.path.abspath(folder).strip("/").split("/")
        self.assertEqual(folders["items"], ["Z:\\"] + parts + ["sub", "Zed"])
        self.assertEqual(folders["selected"], len(parts))
        # Ordinary files only, sorted without regard to case; nothing selected.
        self.assertEqual(files["items"], ["A.doc", "b.txt", "c", "with space.txt"])
        self.assertEqual(files["selected"], -1)
        self.assertEqual(form["focus"], drives["hwnd"])

    def test_another_text_height_scales_the_client_area_and_every_control(self):
        # Wine's own faces whose "0" is not 13 pixels high stand in for the form's font: taller
        # and shorter, each rounding both ways somewhere in the layout.
        for face in ("System", "Small Fonts"):
            with self.subTest(face=face):
                stand_in(self, face)
                # The stand-in answers to the form's face name, with the stand-in's measures.
                measured = font("MS Sans Serif", -11)
                own = font(face, -11)
                self.assertEqual((measured["cell"], measured["zero"]), (own["cell"], own["zero"]))
                zero, cell = measured["zero"], measured["cell"]
                self.assertNotEqual(zero, TEXT_HEIGHT)
                launcher = self.start(self.make("a.txt", "sub/"))
                form = launcher.state()
                self.assertEqual(form["client"], [scaled(v, zero) for v in CLIENT])
                self.assertEqual(form["rect"][:2], [192, 114])  # the position is not scaled
                controls = [launcher.control(i, form) for i in range(4)]
                for control, (left, top, width, height) in zip(controls, LAYOUT):
                    expected = [scaled(left, zero), scaled(top, zero), scaled(left + width, zero),
                                scaled(top + height, zero)]
                    if control["class"] == "ComboBox":  # its height is the one its rows give it
                        expected, got = expected[:3], control["rect"][:3]
                    else:
                        got = control["rect"]
                    self.assertEqual(got, expected, control["class"])
                # Row heights follow the font, not the scale.
                self.assertEqual([c["row"] for c in controls[:3]], rows(cell))
                launcher.close()
                self.launchers.remove(launcher)
                self.doCleanups()

    def test_tab_order_and_the_buttons_arrow_keys(self):
        launcher = self.start(self.make("a.txt"))
        launcher.activate()
        order = [launcher.control(i)["hwnd"] for i in range(4)]
        focus = lambda: launcher.state()["focus"]
        for expected in order[1:] + order[:1]:
            launcher.key("Tab")
            wait_for(lambda: focus() == expected, what="the focus to move on")
        launcher.key("shift+Tab")
        wait_for(lambda: focus() == order[3], what="Shift+Tab to the button")
        launcher.key("Right")
        wait_for(lambda: focus() == order[0], what="Right from the button to the first control")
        launcher.key("shift+Tab")
        wait_for(lambda: focus() == order[3], what="Shift+Tab back to the button")
        launcher.key("Left")
        wait_for(lambda: focus() == order[2], what="Left from the button to the file list")
        launcher.key("Tab")
        wait_for(lambda: focus() == order[3], what="Tab to the button")
        launcher.key("Up")
        wait_for(lambda: focus() == order[2], what="Up from the button to the file list")

    def test_typing_selects_by_prefix_and_a_folder_is_entered(self):
        folder = self.make("alpha.txt", "beta.txt", "bravo.txt", "inner/x.txt")
        launcher = self.start(folder)
        launcher.click(launcher.control(2), row=0)
        wait_for(lambda: launcher.control(2)["selected"] == 0, what="a click to select")
        launcher.key("b", "r")
        wait_for(lambda: launcher.control(2)["selected"] == 2, what="typing to select bravo")
        # Enter on the folder list's highlighted subfolder enters it.
        folders = launcher.control(1)
        launcher.click(folders, row=folders["items"].index("inner"))
        launcher.key("Return")
        wait_for(lambda: launcher.control(2)["items"] == ["x.txt"], what="the subfolder's files")
        self.assertEqual(launcher.control(1)["items"][-1], "inner")


    def test_start_up_show_command_2_changes_nothing(self):
        # Wine's "start /min" asks for 2 (SW_SHOWMINIMIZED), which changes nothing: the window
        # starts in its normal state. (Show command 3 cannot be seen here: openbox refuses to
        # maximise a window of fixed size, and Wine follows the window manager.)
        launcher = self.start(self.make("a.txt"), start=["/min"])
        state = launcher.state()
        self.assertTrue(state["visible"])
        self.assertFalse(state["iconic"] or state["zoomed"])
        own = [w for w in launcher.windows() if w["hwnd"] == state["owner"]][0]
        self.assertFalse(own["iconic"])

if __name__ == "__main__":
    unittest.main()
