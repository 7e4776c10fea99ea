#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns a Designer form file (.ui) into the form's data for the Win32 components: a header
ui_<Name>.h with the same class, fields and setupUi() as uic generates, which creates each
control owned by the form, gives it its name, place and stored settings, and records the
tab order. The event handlers ("OnClick" = "Button1Click") are stored as settings and bound
by name when the form is loaded.

usage: ui2cpp.py <form.ui> <output.h>
"""
import os
import sys
import xml.etree.ElementTree as ET


def literal(text):
    """A C++ string literal holding the UTF-8 bytes of `text`."""
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c in '"\\':
            out.append("\\" + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def value_of(prop):
    """The text of a property's value, or None for values the components do not take."""
    for v in prop:
        if v.tag in ("string", "number", "enum", "set", "cstring"):
            return v.text or ""
        if v.tag == "bool":
            return (v.text or "false").strip()
        if v.tag == "color":
            return ",".join(v.find(k).text for k in ("red", "green", "blue"))
        if v.tag == "iconset":
            # The icon resource named after the picture's file: ":/icons/flask.xpm" -> FLASK.
            path = (v.find("normaloff").text if v.find("normaloff") is not None else v.text) or ""
            return os.path.splitext(os.path.basename(path.strip()))[0].upper()
    return None


def settings(widget, top):
    """(name, value) pairs of a widget's stored settings; geometry apart."""
    out = []
    for prop in widget.findall("property"):
        name = prop.get("name")
        if name == "geometry":
            continue
        value = value_of(prop)
        if value is None:
            continue
        if name == "windowTitle":
            name = "Caption"
        elif name == "text":
            name = "Caption"
        elif name == "windowIcon":
            name = "Icon"
        out.append((name, value))
    return out


def geometry(widget):
    rect = widget.find("property[@name='geometry']/rect")
    if rect is None:
        return None
    return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))


def main(source, target):
    root = ET.parse(source).getroot()
    cls = root.find("class").text
    top = root.find("widget")
    top_class, top_name = top.get("class"), top.get("name")
    headers = [w.find("header").text for w in root.findall("customwidgets/customwidget")]
    children = top.findall("widget")
    tabs = [t.text for t in root.findall("tabstops/tabstop")] or [w.get("name") for w in children]

    lines = ["// Generated from %s by ui2cpp.py. Do not edit." % os.path.basename(source),
             "#pragma once", ""]
    lines += ['#include "%s"' % h for h in headers]
    lines += ["", "namespace Ui {", "", "class %s {" % cls, "  public:"]
    for w in children:
        lines.append("    %s* %s = nullptr;" % (w.get("class"), w.get("name")))
    lines += ["", "    void setupUi(%s* %s) {" % (top_class, top_name)]
    lines.append("        %s->SetName(%s);" % (top_name, literal(top_name)))
    lines.append('        %s->SetProperty("ClassName", %s);' % (top_name, literal(cls)))
    for name, value in settings(top, True):
        lines.append("        %s->SetProperty(%s, %s);" % (top_name, literal(name), literal(value)))
    for w in children:
        n = w.get("name")
        lines.append("        %s = new %s(%s);  // owned by the form" % (n, w.get("class"), top_name))
        lines.append("        %s->SetName(%s);" % (n, literal(n)))
        g = geometry(w)
        if g:
            lines.append("        %s->SetBounds(%d, %d, %d, %d);" % ((n,) + g))
        for name, value in settings(w, False):
            lines.append("        %s->SetProperty(%s, %s);" % (n, literal(name), literal(value)))
    lines.append("        %s->SetTabOrder({%s});" % (top_name, ", ".join(tabs)))
    lines += ["    }", "};", "", "}  // namespace Ui", ""]
    text = "\n".join(lines)
    old = open(target, encoding="utf-8").read() if os.path.exists(target) else None
    if old != text:
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
