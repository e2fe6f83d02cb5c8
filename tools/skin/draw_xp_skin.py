#!/usr/bin/env python3
"""Draws the delivered XP-blue skin into a folder: setting.dat and the title bitmaps.

    draw_xp_skin.py FOLDER

Everything is drawn here from numbers; pack_skin.py then packs the folder into xp.skin.
"""
import os
import struct
import sys

BUTTON = 21            # title_btn_wid and title_btn_hei: cells are drawn at this size
ROW_TOP = 4            # the title bar's button row starts about a frame height down
TITLE_HEIGHT = BUTTON + 2 * ROW_TOP

ACTIVE = [(0.0, (90, 160, 255)), (0.15, (20, 110, 245)), (0.5, (0, 84, 227)),
          (0.9, (0, 70, 215)), (1.0, (0, 50, 180))]
INACTIVE = [(0.0, (170, 192, 242)), (0.5, (122, 150, 223)), (1.0, (100, 128, 205))]
BLUE = ((80, 140, 252), (25, 85, 230))
RED = ((235, 115, 75), (200, 55, 25))
WHITE = (255, 255, 255)


def colour(value):
    return list(value[:3]) + [0]


def integer(value):
    return list(struct.pack("<i", value))


def flag(value):
    return [1 if value else 0]


SETTINGS = [
    ("dialog_back", colour((236, 233, 216))),
    ("title_back", colour((0, 84, 227))),
    ("dialog_border_clr", colour((0, 84, 227))),
    ("dialog_border_line", colour((0, 19, 140))),
    ("title_text", colour(WHITE)),
    ("title_btn_wid", integer(BUTTON)),
    ("title_btn_hei", integer(BUTTON)),
    ("title_btn_space", integer(2)),
    ("dialog_border_wid", integer(4)),
    ("dialog_use_border_line", integer(1)),
    ("button_use_bmp", flag(False)),
    ("button_use_shade", flag(False)),
    ("button_xp_style", flag(True)),
    ("button_back_norm", colour((250, 250, 245))),
    ("button_back_focus", colour((253, 252, 248))),
    ("button_back_press", colour((226, 223, 211))),
    ("button_back_disab", colour((245, 244, 234))),
    ("button_text_norm", colour((0, 0, 0))),
    ("button_text_focus", colour((0, 0, 0))),
    ("button_text_press", colour((0, 0, 0))),
    ("button_text_disab", colour((161, 161, 146))),
]


def setting_line(key, value):
    digits = "".join("%02X" % b for b in value) + "%02X" % (sum(value) % 256)
    return "%s=%s\r\n" % (key, digits)


def gradient(stops, t):
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = 0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(round(a + (b - a) * f) for a, b in zip(c0, c1))
    return stops[-1][1]


def shift(rgb, amount):
    return tuple(max(0, min(255, c + amount)) for c in rgb)


def grey(rgb):
    g = sum(rgb) // 3
    return tuple((c + 2 * g) // 3 for c in rgb)


class Image:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, rgb):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = rgb

    def paste(self, cell, left, top):
        for y in range(cell.height):
            for x in range(cell.width):
                self.put(left + x, top + y, cell.pixels[y][x])

    def save(self, path):
        stride = (self.width * 3 + 3) & ~3
        rows = b""
        for row in reversed(self.pixels):  # bottom-up, blue-green-red
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
            rows += line + b"\0" * (stride - len(line))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(rows),
                           2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + rows)


def title_strip():
    image = Image(8, 2 * TITLE_HEIGHT)
    for cell, stops in enumerate((ACTIVE, INACTIVE)):
        for y in range(TITLE_HEIGHT):
            rgb = gradient(stops, y / (TITLE_HEIGHT - 1))
            for x in range(8):
                image.put(x, cell * TITLE_HEIGHT + y, rgb)
    return image


def glyph_points(kind):
    points = set()
    def box(l, t, r, b):
        for x in range(l, r + 1):
            points.update({(x, t), (x, t + 1), (x, b)})
        for y in range(t, b + 1):
            points.update({(l, y), (r, y)})
    if kind == "min":
        points.update((x, y) for x in range(6, 12) for y in (13, 14))
    elif kind == "max":
        box(5, 5, 15, 15)
    elif kind == "res":
        box(8, 4, 16, 11)
        for x in range(5, 13):
            for y in range(8, 17):
                points.discard((x, y))
        box(5, 8, 13, 16)
    elif kind == "exit":
        for k in range(6, 15):
            points.update({(k, k), (k + 1, k), (20 - k, k), (19 - k, k)})
    return points


def title_button(kind):
    base = RED if kind == "exit" else BLUE
    image = Image(4 * BUTTON, BUTTON)
    glyph = glyph_points(kind)
    for state in range(4):
        top, bottom = {0: base, 1: (shift(base[0], 35), shift(base[1], 35)),
                       2: (shift(base[1], -25), shift(base[0], -45)),
                       3: (grey(base[0]), grey(base[1]))}[state]
        ink = (225, 225, 225) if state == 3 else WHITE
        cell = Image(BUTTON, BUTTON)
        for y in range(BUTTON):
            fill = gradient([(0.0, top), (1.0, bottom)], y / (BUTTON - 1))
            behind = gradient(ACTIVE, (ROW_TOP + y) / (TITLE_HEIGHT - 1))
            for x in range(BUTTON):
                edge = x in (0, BUTTON - 1) or y in (0, BUTTON - 1)
                corner = x in (0, BUTTON - 1) and y in (0, BUTTON - 1)
                if corner:
                    rgb = behind
                elif edge:
                    rgb = ink if state != 3 else (200, 205, 220)
                else:
                    rgb = ink if (x, y) in glyph else fill
                cell.put(x, y, rgb)
        image.paste(cell, state * BUTTON, 0)
    return image


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: draw_xp_skin.py FOLDER")
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    with open(os.path.join(folder, "setting.dat"), "w", newline="") as f:
        f.write("[setting]\r\n" + "".join(setting_line(k, v) for k, v in SETTINGS))
    title_strip().save(os.path.join(folder, "title_top.bmp"))
    for kind in ("min", "max", "res", "exit"):
        title_button(kind).save(os.path.join(folder, "title_%s.bmp" % kind))


if __name__ == "__main__":
    main(sys.argv)
