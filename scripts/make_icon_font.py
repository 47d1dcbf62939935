#!/usr/bin/env python3
"""Writes the editor's icon font "Veloran.ttf": simple vector icons at the
private-use code points that the widgets draw (close, info, folder, file,
pencil, ...). Built at build time with fontTools, so no binary is kept in the
repository; the output is the same on every run.

With --symbols it writes the content's symbol font instead: a copy of the
packaged symbol font (every glyph kept as it is) with the private-use icons
that the modulation panels draw added at their code points.

Usage: make_icon_font.py OUTPUT.ttf
       make_icon_font.py --symbols PACKAGED.ttf OUTPUT.ttf
"""

import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS = 1000
ASCENT = 800
DESCENT = 200
ADVANCE = 1000
# 2020-01-01, so that the file does not change from one build to the next.
FIXED_TIME = 3660681600


def signed_area(points):
    area = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        area += x0 * y1 - x1 * y0
    return area / 2.0


def oriented(points, hole):
    # TrueType fills clockwise outlines (in y-up units); holes run the other way.
    clockwise = signed_area(points) < 0
    if clockwise == hole:
        return list(reversed(points))
    return points


def circle(cx, cy, r, segments=32):
    return [(cx + r * math.cos(2 * math.pi * i / segments), cy + r * math.sin(2 * math.pi * i / segments))
            for i in range(segments)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rotated(points, angle, cx, cy):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def bar(x0, y0, x1, y1, width):
    """A straight stroke from (x0, y0) to (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def ring(cx, cy, outer, inner):
    return [(circle(cx, cy, outer), False), (circle(cx, cy, inner), True)]


# Each icon: a list of (outline, is_hole). Icons sit in the box 100..900 x -50..750.
def icon_close():
    return [(bar(180, 30, 820, 670, 120), False), (bar(180, 670, 820, 30, 120), False)]


def icon_info():
    return ring(500, 350, 400, 320) + [(rect(455, 80, 545, 420), False), (circle(500, 540, 60), False)]


def icon_dropdown():
    return [([(150, 520), (850, 520), (500, 120)], False)]


def icon_knob_pointer():
    return ring(500, 350, 400, 320) + [(bar(500, 350, 500, 700, 90), False)]


def icon_power():
    arc = []
    for i in range(0, 29):
        a = math.radians(120 - i * 300 / 28)
        arc.append((500 + 380 * math.cos(a), 330 + 380 * math.sin(a)))
    for i in range(28, -1, -1):
        a = math.radians(120 - i * 300 / 28)
        arc.append((500 + 290 * math.cos(a), 330 + 290 * math.sin(a)))
    return [(arc, False), (rect(455, 380, 545, 760), False)]


def icon_pencil():
    body = rotated(rect(430, -40, 570, 560), math.radians(-45), 500, 260)
    tip = rotated([(430, -40), (570, -40), (500, -180)], math.radians(-45), 500, 260)
    return [(body, False), (tip, False)]


def icon_band():
    return [(rect(200, -50, 320, 750), False), (rect(680, -50, 800, 750), False),
            (rect(320, 300, 680, 400), False)]


def icon_folder():
    return [([(100, 0), (900, 0), (900, 560), (480, 560), (400, 660), (100, 660)], False),
            (rect(170, 70, 830, 490), True)]


def icon_folder_open():
    return [([(100, 0), (800, 0), (900, 430), (480, 430), (400, 660), (100, 660)], False)]


def icon_trash():
    return [([(220, -50), (780, -50), (820, 560), (180, 560)], False), (rect(300, 40, 360, 480), True),
            (rect(470, 40, 530, 480), True), (rect(640, 40, 700, 480), True), (rect(140, 610, 860, 690), False),
            (rect(400, 690, 600, 750), False)]


def icon_plus():
    return [(rect(440, -20, 560, 720), False), (rect(130, 290, 440, 410), False), (rect(560, 290, 870, 410), False)]


def icon_file():
    return [([(180, -50), (820, -50), (820, 520), (590, 750), (180, 750)], False),
            ([(250, 20), (750, 20), (750, 470), (540, 470), (540, 680), (250, 680)], True)]


def icon_export():
    return [([(120, -50), (760, -50), (760, 250), (680, 250), (680, 30), (200, 30), (200, 510), (420, 510),
              (420, 590), (120, 590)], False),
            (bar(420, 180, 820, 580, 100), False), ([(600, 720), (900, 720), (900, 420)], False)]


def icon_save():
    return [([(120, -50), (880, -50), (880, 600), (730, 750), (120, 750)], False),
            (rect(260, 470, 660, 680), True), (rect(240, 40, 760, 330), True)]


def icon_chevron_down():
    return [([(150, 520), (260, 630), (500, 390), (740, 630), (850, 520), (500, 170)], False)]


def icon_chevron_right():
    return [([(330, 0), (220, 110), (460, 350), (220, 590), (330, 700), (680, 350)], False)]


def icon_arrow():
    return [([(250, 0), (250, 700), (800, 350)], False)]


def heart_outline(scale, cx=500, cy=330):
    points = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + x * scale, cy + y * scale))
    return points


def icon_heart():
    return [(heart_outline(25), False)]


def icon_heart_hollow():
    return [(heart_outline(25), False), (heart_outline(17, 500, 340), True)]


def icon_logo():
    return [([(500, -50), (900, 350), (500, 750), (100, 350)], False),
            ([(500, 100), (750, 350), (500, 600), (250, 350)], True)]


def icon_square():
    return [(rect(150, 0, 850, 700), False), (rect(250, 100, 750, 600), True)]


def icon_assign():
    return ring(500, 350, 400, 320) + [(rect(455, 150, 545, 550), False), (rect(300, 305, 455, 395), False),
                                       (rect(545, 305, 700, 395), False)]


ICONS = {
    0xE900: ("logo", icon_logo),
    0xE905: ("close", icon_close),
    0xE908: ("dropdown", icon_dropdown),
    0xE90E: ("info", icon_info),
    0xE913: ("knobpointer", icon_knob_pointer),
    0xE916: ("frame", icon_square),
    0xE97D: ("edit", icon_pencil),
    0xE9F1: ("band", icon_band),
    0xE9F2: ("folder", icon_folder),
    0xE9FE: ("rename", icon_pencil),
    0xEA0A: ("trash", icon_trash),
    0xEA12: ("plus", icon_plus),
    0xEA16: ("file", icon_file),
    0xEA1A: ("export", icon_export),
    0xEA1C: ("save", icon_save),
    0xEA46: ("expanded", icon_chevron_down),
    0xEA48: ("collapsed", icon_chevron_right),
    0xEA4A: ("arrow", icon_arrow),
    0xEA82: ("folderopen", icon_folder_open),
    0xEAAC: ("hearthollow", icon_heart_hollow),
    0xEAAD: ("heart", icon_heart),
    0xF011: ("power", icon_power),
}

# The icons added to the packaged symbol font, which lacks these code points:
# the route panels' close button and the knob backgrounds' Assign button.
SYMBOL_ICONS = {
    0xE905: ("uniE905", icon_close),
    0xE916: ("uniE916", icon_assign),
}


def save(font, output):
    # An interrupted build leaves no half-written font under the real name.
    partial = output + ".partial"
    font.save(partial)
    os.replace(partial, output)


def draw(outlines):
    pen = TTGlyphPen(None)
    for points, hole in outlines:
        points = oriented([(round(x), round(y)) for x, y in points], hole)
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


# The packaged font's square icon: the box that its own icons fill.
SYMBOL_BOX_CODE = 0xF0C8


def add_symbols(source, output):
    from fontTools.ttLib import TTFont

    # The packaged file's own dates: the output is the same on every run.
    # Its own bounding boxes too: the renderers place a glyph by its stored box.
    font = TTFont(source, recalcTimestamp=False, recalcBBoxes=False)
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()
    box = font["glyf"][cmap[SYMBOL_BOX_CODE]]
    advance = font["hmtx"][cmap[SYMBOL_BOX_CODE]][0]
    # This file's icon box (100..900 x -50..750) onto the square icon's box.
    scale = (box.xMax - box.xMin) / 800.0

    def fit(outlines):
        return [([(box.xMin + (x - 100) * scale, box.yMin + (y + 50) * scale) for x, y in points], hole)
                for points, hole in outlines]

    for code, (name, make) in sorted(SYMBOL_ICONS.items()):
        if code in cmap:
            sys.exit("%s already has a glyph at U+%04X" % (source, code))
        if name in order:
            sys.exit("%s already has a glyph named %s" % (source, name))
        glyph = draw(fit(make()))
        font["glyf"][name] = glyph
        glyph.recalcBounds(font["glyf"])
        font["hmtx"][name] = (advance, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[code] = name
    save(font, output)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--symbols":
        add_symbols(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    order = [".notdef", "space"] + [name for _, (name, _) in sorted(ICONS.items())]
    glyphs = {".notdef": draw([(rect(100, 0, 900, 700), False), (rect(170, 70, 830, 630), True)]),
              "space": TTGlyphPen(None).glyph()}
    cmap = {0x20: "space"}
    for code, (name, make) in sorted(ICONS.items()):
        glyphs[name] = draw(make())
        cmap[code] = name

    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        glyph = glyphs[name]
        glyph.recalcBounds(builder.font["glyf"])
        metrics[name] = (ADVANCE, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    builder.setupNameTable({"familyName": "Veloran", "styleName": "Regular", "uniqueFontIdentifier": "Veloran Icons",
                            "fullName": "Veloran", "psName": "Veloran-Regular", "version": "Version 1.000"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
                     usWinDescent=DESCENT, achVendID="VELO")
    builder.setupPost()
    builder.updateHead(created=FIXED_TIME, modified=FIXED_TIME)
    save(builder.font, sys.argv[1])


if __name__ == "__main__":
    main()
